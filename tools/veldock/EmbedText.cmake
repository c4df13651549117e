# Writes a C++ file that defines one string constant holding a text file, so that the console
# carries its bundled tour. Called as a script: -DINPUT=... -DOUTPUT=... -DNAME=...
file(READ "${INPUT}" text)
set(delimiter "veldock_embed")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "namespace veldock {\n"
  "extern const char* const ${NAME};\n"
  "const char* const ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n"
  "}  // namespace veldock\n")
