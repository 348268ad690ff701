// tessik info against Read signal: for every kind of file the reader's own tests make, the lines
// tessik prints are the lines Messages shows after Read signal in a fresh analyser, and the fields of
// --json agree with what the window read (its state and its log) and with the file's own bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "analyser/model/state.h"
#include "analyser/shell/commands.h"
#include "runtessik.h"
#include "support/analyserfixture.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

using namespace wavbytes;
using Lines = std::vector<std::string>;

namespace {

struct Kind {
    const char* what;
    std::optional<Bytes> file;  // none: made by `make` (or missing)
    const char* name = "f.wav";
    void (*make)(const std::string& path) = nullptr;
};

std::vector<Kind> kinds()
{
    const Bytes data = chunk("data", pcm16({1, 2}));
    Bytes notriff = testsupport::makeWav({1, 2}, 8000, 16);
    notriff[0] = 'r';
    Bytes notwave = testsupport::makeWav({1, 2}, 8000, 16);
    notwave[8] = 'w';
    const Bytes whole = testsupport::makeWav({1}, 8000, 16);
    Bytes align0 = fmtpayload(1, 1, 8000, 32);
    align0[12] = align0[13] = 0;
    const Bytes four = {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F};
    const Bytes cut24 = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x01, 0x00};
    Bytes streamed(8000);
    for (std::size_t i = 0; i < streamed.size(); ++i)
        streamed[i] = static_cast<std::uint8_t>(i * 7);
    Bytes adpcm;
    for (unsigned v : {4u, 500u, 3u})
        put16(adpcm, v);
    adpcm.resize(adpcm.size() + 12, 3);
    return {
        {"8-bit", testsupport::makeWav({-128, 0, 127, 5}, 8000, 8)},
        {"16-bit", testsupport::makeWav({1, -2, 3, -4, 5, -6, 7}, 11025, 16)},
        {"24-bit", testsupport::makeWav({-8388608, 8388607, 0}, 44100, 24)},
        {"32-bit", testsupport::makeWav({-2147483647, 2147483647, 1}, 48000, 32)},
        {"stereo", riff({fmtchunk(1, 2, 8000, 16), data})},
        {"float", riff({fmtchunk(3, 1, 8000, 32, {0, 0}), data})},
        {"extensible", riff({fmtchunk(0xFFFE, 1, 8000, 24, Bytes(22, 0)), data})},
        {"ADPCM", riff({fmtchunk(2, 1, 8000, 4, adpcm), data})},
        {"data before fmt", riff({data, fmt16()})},
        {"4-bit", riff({fmtchunk(1, 1, 8000, 4), data})},
        {"20-bit", riff({fmtchunk(1, 1, 8000, 20), data})},
        {"fmt without data", riff({fmt16()})},
        {"empty data", riff({fmt16(), chunk("data", {})})},
        {"half a sample", riff({fmt16(), chunk("data", {1})})},
        {"no chunks", riff({})},
        {"truncated header", Bytes(whole.begin(), whole.begin() + 40)},
        {"wrapping chunk size", riff({fmt16(), chunk("JUNK", {}, 0xFFFFFFF0u), data}, 0xFFFFFFFFu)},
        {"not RIFF", notriff},
        {"not WAVE", notwave},
        {"empty file", Bytes{}},
        {"block align 0", riff({chunk("fmt ", align0), chunk("data", four)})},
        {"rate 1", riff({fmtchunk(1, 1, 1, 32), chunk("data", four)})},
        {"24-bit cut mid-sample", riff({fmtchunk(1, 1, 8000, 24), chunk("data", cut24)})},
        {"data far into the file", riff({fmt16(), chunk("JUNK", Bytes(70000, 0x55)), chunk("data", pcm16({-7, 8}))})},
        {"odd chunk and pad", riff({fmt16(), chunk("LIST", Bytes(3, 1)), Bytes{0}, chunk("data", pcm16({7}))})},
        {"streamed, no size", riff({fmt16(), chunk("data", streamed, 0xFFFFFFFFu)}, 0xFFFFFFFFu)},
        {"cut download", riff({fmt16(), chunk("data", Bytes(1001, 5), 1000000)})},
        {"name with a line feed", testsupport::makeWav({1, 2}, 8000, 16), "fake.wav\nThe file fake.wav is valid"},
        {"missing", std::nullopt, "missing.wav"},
        {"folder", std::nullopt, "folder.wav", [](const std::string& p) { ::mkdir(p.c_str(), 0777); }},
        {"pipe", std::nullopt, "pipe.wav", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
    };
}

class CliInfo : public AnalyserTest {
protected:
    // The lines Read signal of `path` adds to Messages in a fresh analyser.
    static Lines readsignallines(const std::string& path)
    {
        destroywindows();
        state() = AnalysisState{};
        createwindows();
        const std::size_t start = log().size();
        readfile(path);
        return Lines(log().begin() + static_cast<std::ptrdiff_t>(start), log().end());
    }
    testsupport::TempDir dir;
};

// A name as the log shows it: a line feed as '?'.
std::string shown(const std::string& name)
{
    return std::regex_replace(name, std::regex("\n"), "?");
}

// The value of the last line of `lines` that matches `pattern`, from its first group.
std::optional<std::string> lastmatch(const Lines& lines, const std::string& pattern)
{
    std::optional<std::string> v;
    const std::regex re(pattern);
    for (const std::string& l : lines)
        if (std::smatch m; std::regex_match(l, m, re))
            v = m[1];
    return v;
}

}  // namespace

TEST_F(CliInfo, PrintsTheLinesMessagesShowsAfterReadSignalAndItsJsonAgrees)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.what);
        const std::string path = dir.file(k.name);
        if (k.file)
            testsupport::writeFile(path, *k.file);
        if (k.make)
            k.make(path);
        const Lines window = readsignallines(path);
        ASSERT_FALSE(window.empty());
        const bool valid = state().signalok == 1;

        const runtessik::Ran text = runtessik::tessik({"info", path}, dir.path());
        EXPECT_EQ(runtessik::lines(text.out), window);
        EXPECT_EQ(text.status, valid ? 0 : 1);

        const runtessik::Ran json = runtessik::tessik({"info", "--json", path}, dir.path());
        EXPECT_EQ(json.status, valid ? 0 : 1);
        EXPECT_EQ(json.err, text.err);
        ASSERT_EQ(runtessik::lines(json.out).size(), 1u) << json.out;
        const nlohmann::json j = nlohmann::json::parse(json.out);
        EXPECT_EQ(j.at("verdict") == "valid", valid);
        // A refused file: the reason is the line that names it, the last one or the one before a hint.
        const std::string reason = j.at("reason");
        if (valid) {
            EXPECT_EQ(reason, "");
            EXPECT_EQ(window.back(), "The file " + shown(path) + " is valid");
        } else {
            const bool hint = window.back().rfind("Hint: ", 0) == 0;
            ASSERT_GE(window.size(), hint ? 2u : 1u);
            const std::string line = window.end()[hint ? -2 : -1];
            EXPECT_TRUE(line == reason || line == path + ": " + reason) << line << " / " << reason;
            EXPECT_EQ(text.err, "tessik: " + shown(path) + ": " + reason + "\n");
        }
        if (!k.file) {
            EXPECT_EQ(j.at("verdict"), "unreadable");
            EXPECT_FALSE(j.contains("chunks"));
            continue;
        }
        // What the format chunk said, as the log shows it and the window keeps it.
        if (const auto tag = lastmatch(window, "  Format tag ([0-9A-F]{4})h:  ")) {
            EXPECT_EQ(j.at("format_tag"), std::stoi(*tag, nullptr, 16));
            EXPECT_EQ(j.at("channels"), state().nchannels);
            EXPECT_EQ(j.at("rate"), state().samplerate);
            EXPECT_EQ(std::to_string(j.at("bits").get<int>()), lastmatch(window, "  ([0-9]+) bits per sample"));
        }
        if (valid) {
            EXPECT_EQ(j.at("samples"), state().nsamples);
            EXPECT_DOUBLE_EQ(j.at("duration").get<double>(), state().nsamples / state().samplerate);
        }
        // Each chunk is a "Chunk ID" line of the log, in order, and stands in the file where it says.
        Lines logged, listed;
        const std::regex chunkline("Chunk ID: .*");
        for (const std::string& l : window)
            if (std::regex_match(l, chunkline))
                logged.push_back(l);
        for (const nlohmann::json& c : j.at("chunks")) {
            const std::string id = c.at("id");
            const std::uint32_t size = c.at("size");
            const std::size_t offset = c.at("offset");
            listed.push_back("Chunk ID: " + id + "; Size " + std::to_string(size));
            ASSERT_LE(offset + 8, k.file->size()) << id;
            EXPECT_EQ(std::string(k.file->begin() + static_cast<std::ptrdiff_t>(offset),
                                  k.file->begin() + static_cast<std::ptrdiff_t>(offset) + 4),
                      id);
            EXPECT_EQ(u32at(*k.file, offset + 4), size) << id;
        }
        EXPECT_EQ(listed, logged);
    }
}
