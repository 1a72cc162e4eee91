// A small streaming JSON writer for the probe's report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vst3Probe {

// Appends JSON text to an internal string as it is written, and text returns it so far.
class JsonWriter {
public:
    void beginObject(const char* key = nullptr);
    void endObject();
    void beginArray(const char* key = nullptr);
    void endArray();
    void value(const char* key, const std::string& v);
    // A null string is written as an empty string rather than dereferenced.
    void value(const char* key, const char* v) { value(key, std::string(v != nullptr ? v : "")); }
    void value(const char* key, int64_t v);
    void value(const char* key, int v) { value(key, static_cast<int64_t>(v)); }
    // Widening to int64_t keeps the full unsigned range positive in the output.
    void value(const char* key, uint32_t v) { value(key, static_cast<int64_t>(v)); }
    void value(const char* key, double v);
    void value(const char* key, bool v);
    const std::string& text() const { return out; }

private:
    void prefix(const char* key);
    std::string out;
    // Its size is the nesting depth, which prefix and endObject use for indentation.
    std::vector<bool> first; // per open container: no element written yet
};

std::string utf16ToUtf8(const char16_t* text, size_t maxLength);
std::string hexBytes(const void* data, size_t size);

} // namespace Vst3Probe
