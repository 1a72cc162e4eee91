/*
 * Builds the probe's JSON in one string as calls arrive. Each open object or array pushes a flag
 * meaning no element written yet; prefix reads the top flag to decide whether a comma is needed
 * and indents each element by two spaces per open level. Callers must pair each begin with its end
 * and pass a key inside objects and nullptr inside arrays.
 */
#include "tools/vst3probe/json_writer.h"

#include <cmath>
#include <cstdio>

namespace Vst3Probe {
namespace {

std::string quoted(const std::string& s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            r += buf;
        } else {
            r += static_cast<char>(c);
        }
    }
    return r + "\"";
}

} // namespace

void JsonWriter::prefix(const char* key) {
    // At the top level, with no container open, nothing is written before the value, so the
    // document starts at the first character.
    if (!first.empty()) {
        if (!first.back()) out += ",";
        first.back() = false;
        out += "\n";
        out.append(first.size() * 2, ' ');
    }
    if (key != nullptr) out += quoted(key) + ": ";
}

void JsonWriter::beginObject(const char* key) {
    prefix(key);
    out += "{";
    first.push_back(true);
}

// The closing brace goes on its own line at the parent's indent; endArray instead closes right
// after the last element.
void JsonWriter::endObject() {
    first.pop_back();
    out += "\n";
    out.append(first.size() * 2, ' ');
    out += "}";
}

void JsonWriter::beginArray(const char* key) {
    prefix(key);
    out += "[";
    first.push_back(true);
}

void JsonWriter::endArray() {
    first.pop_back();
    out += "]";
}

void JsonWriter::value(const char* key, const std::string& v) {
    prefix(key);
    out += quoted(v);
}

void JsonWriter::value(const char* key, int64_t v) {
    prefix(key);
    out += std::to_string(v);
}

void JsonWriter::value(const char* key, double v) {
    prefix(key);
    // NaN and infinities have no JSON form and are written as null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    // Seventeen significant digits are enough for a double to read back to the same value.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

void JsonWriter::value(const char* key, bool v) {
    prefix(key);
    out += v ? "true" : "false";
}

// Stops at maxLength units or at a null. A valid surrogate pair is combined before encoding, so
// D83D DE00 becomes U+1F600 and is written as four bytes.
std::string utf16ToUtf8(const char16_t* text, size_t maxLength) {
    std::string r;
    for (size_t i = 0; i < maxLength && text[i] != 0; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxLength && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            r += static_cast<char>(c);
        } else if (c < 0x800) {
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r += static_cast<char>(0xE0 | (c >> 12));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            r += static_cast<char>(0xF0 | (c >> 18));
            r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return r;
}

// Lowercase, high nibble first, two characters per byte.
std::string hexBytes(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string r;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        r += digits[p[i] >> 4];
        r += digits[p[i] & 15];
    }
    return r;
}

} // namespace Vst3Probe
