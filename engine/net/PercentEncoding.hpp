#pragma once
// Percent-encoding of text (RFC 3986) for addresses and form bodies, and the
// form text of name/value pairs ("a=1&b=2").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nk {

using FormItems = std::vector<std::pair<std::string, std::string>>;

// Every byte but the unreserved ones (letters, digits, "-", "_", ".", "~") as
// %XX with upper-case hexadecimal digits.
std::string percentEncode(std::string_view bytes);
// The bytes of %XX escapes (either case of digit); every other character
// stands for itself. Nothing for a "%" without two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text);

// Names and values percent-encoded, "=" between them, "&" between pairs.
std::string formEncode(const FormItems& items);
// The pairs of a form text in order, names and values decoded ("+" is a
// space); an item without "=" has an empty value, an empty item is skipped.
// Nothing when an escape is malformed.
std::optional<FormItems> formDecode(std::string_view text);

}  // namespace nk
