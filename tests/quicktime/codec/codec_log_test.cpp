// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/lifecycle/codec_log.h"

#include <gtest/gtest.h>

#include "codec/damaged_movie.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// A damaged movie makes the decoders complain on every sample: the
// program's standard error stays empty unless KAZMO_AV_LOG asks for it.
class CodecLog : public ::testing::Test {
  protected:
    // Thirty frames in groups of ten, with noise from sample index 5 on, so the first five samples
    // stay intact. A fatal failure here keeps the test body from running.
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(MakeDamagedMovie(movie_, {"-c:v", "libx264"}, 30, 10, 5, err)) << err;
    }
    // Runs the decoding program through env in a process of its own, so its standard error can be
    // captured apart from the test's. An empty argument adds no assignment, and the child then
    // keeps the environment it inherits.
    ProcessResult Decode(const std::string& variable) const {
        std::vector<std::string> args;
        if (!variable.empty()) args.push_back(std::string(kCodecLogVariable) + "=" + variable);
        args.push_back(KAZMO_DECODE_EVERY_FRAME);
        args.push_back(movie_.string());
        return RunProcess("env", args);
    }
    ScratchFolder folder_;
    // Initialised from folder_, so it has to stay declared after it.
    std::filesystem::path movie_ = folder_ / "damaged.mov";
};

TEST_F(CodecLog, NothingOnStandardErrorByDefault) {
    const ProcessResult r = Decode("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // An output of 30 would mean that no frame failed, and the silence checked above would then
    // prove nothing.
    EXPECT_NE(r.out, "30\n") << "the damage is seen";
}

TEST_F(CodecLog, TheVariableShowsTheLibrariesMessagesUpToItsLevel) {
    const ProcessResult errors = Decode("error");
    ASSERT_EQ(errors.exitCode, 0);
    EXPECT_NE(errors.err.find("[h264 @"), std::string::npos) << errors.err.substr(0, 400);
    const ProcessResult debug = Decode("debug");
    EXPECT_GT(debug.err.size(), errors.err.size());
    EXPECT_EQ(Decode("quiet").err, "");
}

struct LevelCase {
    const char* value;
    int level;
};

// Null, empty, unknown names, trailing characters ("16x") and the number 99 all give -8, the same
// level as "quiet".
TEST(CodecLogLevel, NamesAndNumbersAsFfmpegSpellsThem) {
    for (const LevelCase& c :
         {LevelCase{nullptr, -8}, LevelCase{"", -8}, LevelCase{"quiet", -8}, LevelCase{"error", 16},
          LevelCase{"warning", 24}, LevelCase{"debug", 48}, LevelCase{"32", 32},
          LevelCase{"loud", -8}, LevelCase{"16x", -8}, LevelCase{"99", -8}})
        EXPECT_EQ(CodecLogLevelFor(c.value), c.level) << (c.value ? c.value : "null");
}

}  // namespace
