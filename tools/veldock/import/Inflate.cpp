/*
 * Unpacks a page stored as compressed text: base64 to bytes, raw deflate to text, then percent
 * decoding where the text is not already XML. Each step returns an empty optional on bad input,
 * and DecodeCompressedPage runs them in that order and turns a failure into a message for the
 * caller. The steps share no state.
 */
#include "import/internal/Inflate.h"

#include <zlib.h>

namespace veldock::import::internal {
namespace {

// Both the standard and the URL-safe alphabet are accepted, even mixed in one text.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return -1;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=')
            break;
        const int value = Base64Value(c);
        if (value < 0)
            return std::nullopt;
        // At most 6 bits are left over from earlier characters, so 12 are pending at the peak;
        // older bits fall off the top of the unsigned buffer harmlessly. "QUI=" gives 16, 20, 8:
        // after two values 1044 >> 4 is 65 (A), after the third the low byte of 66824 >> 2 is 66
        // (B), and the last 2 bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::optional<std::string> InflateRaw(std::string_view data) {
    z_stream stream{};
    // Negative window bits select a raw deflate stream, without zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk, sizeof chunk - stream.avail_out);
        // Checked after each chunk, so the output passes the limit by at most one chunk. The error
        // status leads to the common exit, which frees the stream and returns nothing.
        if (out.size() > MaxInflatedSize) {
            status = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in the chunk means a truncated stream; the status stays
        // Z_OK and is rejected below. A full chunk may hide pending output, so the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<std::string> DecodeUrl(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be present: "a%4" fails here, while "%3C" becomes 3 * 16 + 12 = 60, a
        // '<'. A '+' is kept as it is.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::string> DecodeCompressedPage(std::string_view text, std::string& error) {
    const auto bytes = DecodeBase64(text);
    if (!bytes) {
        error = "its compressed content is not base64";
        return std::nullopt;
    }
    const auto inflated = InflateRaw(*bytes);
    if (!inflated) {
        error = "its compressed content does not inflate (broken, or larger than 256 MiB)";
        return std::nullopt;
    }
    // Older files compress the XML itself, newer ones its URL encoding.
    if (inflated->empty() || inflated->front() == '<')
        return inflated;
    auto decoded = DecodeUrl(*inflated);
    if (!decoded)
        error = "its inflated content is not URL-encoded text";
    return decoded;
}

}  // namespace veldock::import::internal
