/*
 * Reads data files into shared, constant JSON and turns failures into error text. ReadJsonFile
 * checks the size and loads the bytes, then ParseJsonText scans the nesting before it calls the
 * parser and rewrites the parser's exceptions as messages. On failure json stays null and error is
 * set; on success error is empty.
 */
#include "engine/scene/JsonFile.h"

#include <filesystem>
#include <fstream>

#include "engine/Paths.h"

namespace vx {
namespace {

// The parser itself copes with depth, but everything that walks the tree afterwards recurses;
// refusing deep documents up front keeps all of it safe.
std::string CheckNesting(const std::string& text) {
    int depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        ++column;
        if (ch == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            // An escaped character is consumed here, so an escaped quote does not end the string;
            // brackets inside strings are not counted.
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') {
            // Level 256 is accepted, and the 257th open bracket is refused at its own position.
            if (++depth > kMaxJsonNesting)
                return "nesting deeper than " + std::to_string(kMaxJsonNesting) + " levels at line " +
                       std::to_string(line) + ", column " + std::to_string(column);
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return {};
}

// The parser names the number but not where it is: find its first occurrence.
std::string DescribeOverflow(const std::string& text, const std::string& what) {
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    std::string message = "number too large";
    // The number is taken from between the first and last quote mark of the parser's message;
    // without such a pair the general message stands.
    if (open == std::string::npos || close <= open) return message;
    const std::string number = what.substr(open + 1, close - open - 1);
    message += " (" + number + ")";
    const size_t at = text.find(number);
    if (at == std::string::npos) return message;
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return message + " at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

}  // namespace

JsonFile ParseJsonText(const std::string& text) {
    JsonFile out;
    out.error = CheckNesting(text);
    if (!out.error.empty()) return out;
    try {
        out.json = std::make_shared<const Json>(Json::parse(text));
    } catch (const Json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
        std::string what = e.what();
        const size_t at = what.find("] ");
        out.error = at == std::string::npos ? what : what.substr(at + 2);
    } catch (const Json::out_of_range& e) {
        out.error = DescribeOverflow(text, e.what());
    } catch (const std::exception& e) {
        out.error = std::string("parse error: ") + e.what();
    }
    return out;
}

JsonFile ReadJsonFile(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {nullptr, "cannot read the file (" + ec.message() + ")"};
    if (size > kMaxJsonFileBytes) return {nullptr, "the file is larger than 64 MB"};
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // A file that shrank after its size was read makes read fail, and counts as unreadable rather
    // than being parsed half full.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) return {nullptr, "cannot read the file"};
    return ParseJsonText(text);
}

std::string DataDisplayPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path data = fs::weakly_canonical(Paths::InstalledDataPath(), ec);
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return path;
    const fs::path rel = file.lexically_relative(data);
    // Inside the data folder the result is like 'scenes/A.json'. A relative path that is empty (no
    // common root) or starts with '..' lies outside, so the path is shown as given.
    if (rel.empty() || *rel.begin() == "..") return path;
    return rel.generic_string();
}

}  // namespace vx
