// The public JSON parsing conformance files: y_ must parse, n_ must not, i_ are ours to decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/json/json_reader.h"
#include "host/json/json_writer.h"

namespace {

namespace fs = std::filesystem;
using host::json::Parse;
using host::json::Value;

// Built from the source directory fixed at compile time, so the result does not depend on the
// working directory. The shared folder is expected next to that directory, not inside it.
fs::path SuiteDir() {
    return fs::path(MASKFALL_SOURCE_DIR) / ".." / "shared" / "testdata" / "JSONTestSuite" / "test_parsing";
}

// Binary mode keeps each byte as stored, which matters for files with invalid UTF-8 or unusual
// line ends. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<fs::path> FilesWithPrefix(const std::string& prefix) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(SuiteDir())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can only match at the very start, which makes this a prefix test
        // that does not search the rest of the name.
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool AllAscii(const std::string& text) {
    // char may be signed, in which case 0xC3 would be negative and pass as less than 0x80; the
    // cast prevents that.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Writing what was read and reading it again gives the same value, in ASCII only.
void ExpectRoundTrip(const Value& value, const std::string& name) {
    const std::string written = host::json::Write(value);
    EXPECT_TRUE(AllAscii(written)) << name << " wrote a byte >= 0x80";
    try {
        // Compares values and not texts, because the original file may use other spacing or
        // escapes than the writer does.
        EXPECT_EQ(Parse(written, name), value) << name << " changed on the round trip:\n" << written;
    } catch (const host::json::Error& e) {
        ADD_FAILURE() << name << " wrote text it cannot read back: " << e.what() << "\n" << written;
    }
}

// Skips each test of this fixture when the conformance files are not there, so a checkout without
// them still passes.
class JsonConformance : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(SuiteDir())) GTEST_SKIP() << "conformance files not found at " << SuiteDir();
    }
};

TEST_F(JsonConformance, AcceptsEveryYFileAndRoundTripsIt) {
    const auto files = FilesWithPrefix("y_");
    // The exact count catches an incomplete or changed set of files, which the loop alone would
    // accept silently; the other two tests do the same.
    EXPECT_EQ(files.size(), 95u);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        try {
            ExpectRoundTrip(Parse(ReadFile(file), name), name);
        } catch (const host::json::Error& e) {
            ADD_FAILURE() << name << " was rejected: " << e.what();
        }
    }
}

TEST_F(JsonConformance, RejectsEveryNFileExceptTheBellEscape) {
    const auto files = FilesWithPrefix("n_");
    EXPECT_EQ(files.size(), 188u);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        const std::string text = ReadFile(file);
        // This file must parse, so it is checked separately and kept away from the loop's
        // expectation of an error.
        if (name == "n_string_invalid_backslash_esc.json") {
            // ["\a"]: our files write the bell as \a, so the reader takes it.
            const Value v = Parse(text, name);
            ASSERT_TRUE(v.IsArray());
            EXPECT_EQ(v.AsArray().at(0).AsString(), "\a");
            ExpectRoundTrip(v, name);
            continue;
        }
        try {
            Parse(text, name);
            ADD_FAILURE() << name << " was accepted";
        } catch (const host::json::Error& e) {
            // Rejection alone is not enough: the error must also carry the source name given to
            // Parse and a position counted from 1.
            EXPECT_EQ(e.source(), name);
            EXPECT_GE(e.line(), 1u) << name << ": " << e.what();
            EXPECT_GE(e.column(), 1u) << name << ": " << e.what();
        }
    }
}

// Numbers are kept as text, so every syntactically valid number parses (conversion to a field
// decides later); 500 levels of nesting are within the limit; everything that is not valid UTF-8
// text without a BOM is refused.
TEST_F(JsonConformance, DecidesEveryIFileTheSameWayEachTime) {
    const std::set<std::string> accepted = {
        "i_number_double_huge_neg_exp.json",  "i_number_huge_exp.json",
        "i_number_neg_int_huge_exp.json",     "i_number_pos_double_huge_exp.json",
        "i_number_real_neg_overflow.json",    "i_number_real_pos_overflow.json",
        "i_number_real_underflow.json",       "i_number_too_big_neg_int.json",
        "i_number_too_big_pos_int.json",      "i_number_very_big_negative_int.json",
        "i_structure_500_nested_arrays.json",
    };
    const auto files = FilesWithPrefix("i_");
    EXPECT_EQ(files.size(), 35u);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        const std::string text = ReadFile(file);
        std::string first;
        std::string second;
        // Parses the same bytes twice and records the written value or the full error message, so
        // a changed position or wording would show as well as a changed verdict.
        for (std::string* outcome : {&first, &second}) {
            try {
                const Value v = Parse(text, name);
                *outcome = "accepted: " + host::json::Write(v);
                ExpectRoundTrip(v, name);
            } catch (const host::json::Error& e) {
                *outcome = std::string("rejected: ") + e.what();
            }
        }
        EXPECT_EQ(first, second) << name;
        // Both sides are true or false, so this fails in either direction: a listed file that is
        // rejected, or an unlisted one that is accepted.
        EXPECT_EQ(first.rfind("accepted", 0) == 0, accepted.count(name) == 1) << name << " -> " << first;
    }
}

} // namespace
