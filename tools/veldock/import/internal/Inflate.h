// The decoding steps of a compressed draw.io page: base64, raw deflate, URL encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldock::import::internal {

// The largest text an inflated page may give; a larger one is refused, not allocated.
constexpr std::size_t MaxInflatedSize = 256u << 20;

std::optional<std::string> DecodeBase64(std::string_view text);
// Raw deflate (no zlib or gzip header); null when the data is not a complete stream or
// inflates beyond MaxInflatedSize.
std::optional<std::string> InflateRaw(std::string_view data);
// %XX escapes as bytes; null on a malformed escape.
std::optional<std::string> DecodeUrl(std::string_view text);

// The page XML of a compressed <diagram>'s text, or null with the reason.
std::optional<std::string> DecodeCompressedPage(std::string_view text, std::string& error);

}  // namespace veldock::import::internal
