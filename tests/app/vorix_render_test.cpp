// Runs the vorix-render executable as a script would and looks only at what it
// leaves behind: exit status, standard output and error, and files.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "preset_lines.h"
#include "program_run.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Args = std::vector<std::string>;
using FileNames = std::set<std::string>;
using vorix::TempFolder;
using vorix::testing::PresetLine;
using vorix::testing::ReadBytes;
using vorix::testing::ReadWav;
using Wav = vorix::testing::WavFile;

using vorix::testing::RunResult;

// Runs vorix-render with the arguments in the given working folder.
RunResult RunRender(const Args& args, const fs::path& workingDir) {
  // Relative names in the arguments, and the files written without --out, are meant to land in
  // workingDir. The tests hand over a temporary folder, so they can list everything a run left
  // there.
  return vorix::testing::RunProgram(VORIX_RENDER_PATH, args, workingDir);
}

// Labels a case in failure messages. The quotes make spaces and empty values visible, so
// {"--tone", " 98"} reads vorix-render '--tone' ' 98' and cannot be mistaken for the valid 98.
std::string Describe(const Args& args) {
  std::string text = "vorix-render";
  for (const std::string& arg : args) text += " '" + arg + "'";
  return text;
}

// ---------------------------------------------------------------------------
// Bad command lines

struct BadCommandLine {
  Args args;
  // Compared as a whole, final newline included, so a second line or any extra warning fails the
  // case.
  std::string line;  // all of standard error
};

// These constants hold complete error lines because many cases share them: every way of getting a
// flag's value wrong, whether range, sign, junk or absence, must end in the same text. A changed
// range or wording has to be changed here too.
const std::string kTone = "vorix-render: --tone takes a whole number from 1 to 1000\n";
const std::string kKey = "vorix-render: --key takes one letter from A to Z, in either case\n";
const std::string kEnvelope =
    "vorix-render: --envelope takes A1,A2,A3, three whole numbers from 0 to 1500\n";
const std::string kLength = "vorix-render: --length takes a whole number from 100 to 44100\n";
const std::string kOsc =
    "vorix-render: --osc takes oscillator numbers from 1 to 3 separated by commas, or none\n";
const std::string kRow =
    "vorix-render: --row takes OSC:ROW:MULTIPLY:DIVIDE with OSC 1 to 3, ROW 1 to 5, MULTIPLY and "
    "DIVIDE 1 to 16\n";

// A function, unlike its neighbours, because --randomise and --mutate share the rule and the line
// names the flag at fault. The upper limit is 2^64 - 1, the largest unsigned 64-bit value; the
// case with 18446744073709551616 is one above it.
std::string kSeed(const std::string& flag) {
  return "vorix-render: " + flag + " takes a whole number from 0 to 18446744073709551615\n";
}
const std::string kOut = "vorix-render: --out takes the name of an existing folder\n";
const std::string kFormat =
    "vorix-render: --format takes wav16, wav24, wavfloat, flac, flac24 or ogg\n";
const std::string kRate = "vorix-render: --rate takes 22050, 44100, 48000 or 96000\n";
const std::string kPreset =
    "vorix-render: --preset takes the name of a preset file such as reset.bob\n";

// The cases with two faults fix the order of the checks. For example, "--preset missing.bob --tone
// 0" must complain of the tone, not the preset. A bad flag that follows valid ones must also stop
// the run before any file is made.
TEST(VorixRenderCommandLine, EachBadCommandLineGivesOneLineExitTwoAndNoFiles) {
  const BadCommandLine cases[] = {
      // Numbers: range, sign, junk, overflow, missing or empty value.
      {{"--tone", "0"}, kTone},
      {{"--tone", "1001"}, kTone},
      {{"--tone", "-98"}, kTone},
      {{"--tone", "+98"}, kTone},
      {{"--tone", " 98"}, kTone},
      {{"--tone", "98 "}, kTone},
      {{"--tone=98x"}, kTone},
      {{"--tone", "9.5"}, kTone},
      {{"--tone", "1e2"}, kTone},
      {{"--tone", "0x62"}, kTone},
      {{"--tone", "4294967394"}, kTone},  // 98 after wrapping to 32 bits
      {{"--tone", "99999999999999999999999"}, kTone},
      {{"--tone="}, kTone},
      {{"--tone"}, kTone},
      {{"--tone", "--key"}, kTone},
      {{"--detune2", "-171"}, "vorix-render: --detune2 takes a whole number from -170 to 170\n"},
      {{"--detune3=171"}, "vorix-render: --detune3 takes a whole number from -170 to 170\n"},
      {{"--length", "99"}, kLength},
      {{"--length", "44101"}, kLength},
      {{"--length"}, kLength},
      // Keys.
      {{"--key", "AB"}, kKey},
      {{"--key", "1"}, kKey},
      {{"--key", ""}, kKey},
      {{"--key", "\xc3\xa4"}, kKey},
      {{"--key"}, kKey},
      {{"--tone", "98", "--key", "A"},
       "vorix-render: --tone and --key cannot be given together: the key sets the tone\n"},
      {{"--key", "A", "--tone=98"},
       "vorix-render: --tone and --key cannot be given together: the key sets the tone\n"},
      // Lists.
      {{"--envelope", "0,0"}, kEnvelope},
      {{"--envelope", "0,0,0,0"}, kEnvelope},
      {{"--envelope", "0,1501,0"}, kEnvelope},
      {{"--envelope", "0,,0"}, kEnvelope},
      {{"--envelope", "0;0;0"}, kEnvelope},
      {{"--osc", "0"}, kOsc},
      {{"--osc", "4"}, kOsc},
      {{"--osc", "1,"}, kOsc},
      {{"--osc", ""}, kOsc},
      {{"--osc", "1 3"}, kOsc},
      {{"--osc", "none,1"}, kOsc},
      {{"--row", "2:5:3"}, kRow},
      {{"--row", "2:5:3:7:1"}, kRow},
      {{"--row", "0:1:2:2"}, kRow},
      {{"--row", "4:1:2:2"}, kRow},
      {{"--row", "1:0:2:2"}, kRow},
      {{"--row", "1:6:2:2"}, kRow},
      {{"--row", "1:1:0:2"}, kRow},
      {{"--row", "1:1:17:2"}, kRow},
      {{"--row", "1:1:2:0"}, kRow},
      {{"--row", "1:1:2:17"}, kRow},
      {{"--row", "1,1,2,2"}, kRow},
      // Folders and files.
      {{"--out="}, kOut},
      {{"--out", "missing"}, kOut},
      {{"--out", VORIX_FIXTURE_DIR "/every_row_kind.bob"}, kOut},  // a file, not a folder
      {{"--mix"}, "vorix-render: --mix takes a file name such as mix.wav\n"},
      // A good flag before the bad one must not have written anything yet.
      {{"--mix", "mix.wav", "--osc", "1,2,3", "--length", "0"}, kLength},
      {{"--row", "1:1:2:2", "--row", "1:1:2:2:"}, kRow},
      {{"--mix", "mix.wav", "--out", "missing"}, kOut},
      // The files' form.
      {{"--format"}, kFormat},
      {{"--format", "mp3"}, kFormat},
      {{"--format", "FLAC"}, kFormat},
      {{"--format="}, kFormat},
      {{"--rate"}, kRate},
      {{"--rate", "32000"}, kRate},
      {{"--rate", "44100.0"}, kRate},
      {{"--rate", "+48000"}, kRate},
      {{"--mix", "mix.flac", "--format", "flac", "--rate", "0"}, kRate},
      // Words that are not flags.
      {{"--frobnicate", "1"}, "vorix-render: unknown flag --frobnicate (see --help)\n"},
      {{"--Tone", "98"}, "vorix-render: unknown flag --Tone (see --help)\n"},
      {{"-t", "98"}, "vorix-render: unexpected argument '-t' (see --help)\n"},
      {{"98"}, "vorix-render: unexpected argument '98' (see --help)\n"},
      {{"--", "98"}, "vorix-render: unexpected argument '98' (see --help)\n"},
      {{"--tone", "98", "--", "--osc", "2"},
       "vorix-render: unexpected argument '--osc' (see --help)\n"},
      {{"--help=yes"}, "vorix-render: --help takes no value\n"},
      {{"--version=1"}, "vorix-render: --version takes no value\n"},
      // Presets.
      {{"--preset"}, kPreset},
      {{"--preset="}, kPreset},
      {{"--preset", "a.bob", "--preset", "b.bob"},
       "vorix-render: --preset can be given only once\n"},
      {{"--preset", "missing.bob"},
       "vorix-render: The preset missing.bob was not loaded: No such file or directory\n"},
      // Flags are checked before the preset is read.
      {{"--preset", "missing.bob", "--tone", "0"}, kTone},
      {{"--preset", "missing.bob", "--out", "missing"}, kOut},
      // Variations: seeds, amounts, lock names and what goes together.
      {{"--randomise", "-1"}, kSeed("--randomise")},
      {{"--randomise", "1x"}, kSeed("--randomise")},
      {{"--randomise", "18446744073709551616"}, kSeed("--randomise")},
      {{"--mutate="}, kSeed("--mutate")},
      {{"--mutate", "1", "--amount", "101"},
       "vorix-render: --amount takes a whole number from 0 to 100\n"},
      {{"--mutate", "1", "--amount", "-1"},
       "vorix-render: --amount takes a whole number from 0 to 100\n"},
      {{"--randomise", "1", "--lock", "osc4"},
       "vorix-render: --lock: unknown setting, row, oscillator or group 'osc4' (a setting such "
       "as osc2.row3.multiply, a row such as osc2.row3, an oscillator such as osc2, or one of "
       "row-switches, multiply, divide, envelope, tone, detune, osc-switches, length)\n"},
      {{"--randomise", "1", "--unlock", "tone,pitch"},
       "vorix-render: --unlock: unknown setting, row, oscillator or group 'pitch' (a setting "
       "such as osc2.row3.multiply, a row such as osc2.row3, an oscillator such as osc2, or one "
       "of row-switches, multiply, divide, envelope, tone, detune, osc-switches, length)\n"},
      {{"--randomise", "1", "--mutate", "2"},
       "vorix-render: --randomise and --mutate cannot be given together\n"},
      {{"--randomise", "1", "--amount", "5"}, "vorix-render: --amount needs --mutate\n"},
      {{"--lock", "tone"}, "vorix-render: --lock and --unlock need --randomise or --mutate\n"},
      // Batches.
      {{"--randomise", "1", "--count", "0"},
       "vorix-render: --count takes a whole number from 1 to 100000\n"},
      {{"--count", "2"}, "vorix-render: --count needs --randomise or --mutate\n"},
      {{"--randomise", "1", "--name", "a-{n}"}, "vorix-render: --name needs --count\n"},
      {{"--randomise", "1", "--count", "2", "--name", "a/{n}"},
       "vorix-render: --name takes a file name without a folder, such as {preset}-{n}\n"},
      {{"--randomise", "1", "--count", "2", "--name", "same"},
       "vorix-render: --name needs {n} or {seed} when --count is more than 1, to name each "
       "sound apart\n"},
      {{"--mutate", "1", "--count", "2", "--mix", "m.wav"},
       "vorix-render: --mix cannot be given with --count: each sound's mix is its file\n"},
  };
  for (const BadCommandLine& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    // A new folder for each case keeps names such as "missing" and "missing.bob" absent, and
    // anything found in it afterwards can only come from this run.
    TempFolder work;
    const RunResult result = RunRender(c.args, work.path());
    // Status 2 means the command line, or the preset it names, was not accepted. The file tests
    // below expect 1 when the request was valid but a file could not be written.
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, c.line);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_THAT(TempFolder::EntriesOf(work.path()), IsEmpty());
  }
}

// Only fragments are checked, so the layout of the help may change freely, while flag names,
// ranges and defaults may not. A changed limit or start value needs its fragment here changed as
// well.
TEST(VorixRenderCommandLine, HelpListsEveryFlagWithRangesAndDefaults) {
  // Help wins over settings given with it: nothing is rendered.
  for (const Args& args : {Args{"--help"}, Args{"--tone", "200", "--help"}, Args{"-h"}}) {
    SCOPED_TRACE(Describe(args));
    TempFolder work;
    const RunResult result = RunRender(args, work.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_THAT(result.err, IsEmpty());
    EXPECT_THAT(TempFolder::EntriesOf(work.path()), IsEmpty());
    EXPECT_THAT(result.out, StartsWith("Usage: vorix-render"));
    for (const char* text : {
             "--tone HZ",
             "1 to 1000",
             "(default 98)",
             "--key LETTER",
             "Z=65",
             "A=98",
             "P=277",
             "--detune2 HZ",
             "--detune3 HZ",
             "-170 to 170",
             "(default 0)",
             "--envelope A1,A2,A3",
             "0 to 1500",
             "(default 0,0,0)",
             "--length SAMPLES",
             "100 to 44100",
             "(default 22500)",
             "--osc LIST|none",
             "(default 1)",
             "--row OSC:ROW:MULTIPLY:DIVIDE",
             "Multiply 1 to 16 and Divide 1 to 16",
             "--out DIR",
             "--mix FILE.wav",
             "--preset FILE.bob",
             "--help",
             "when one of them cannot be written, none is",
         }) {
      EXPECT_THAT(result.out, HasSubstr(text));
    }
  }
}

// Like --help, --version wins over settings that would otherwise start a render: with "--tone 200
// --version" the folder must stay empty.
TEST(VorixRenderCommandLine, VersionPrintsTheVersionLineAndRendersNothing) {
  for (const Args& args : {Args{"--version"}, Args{"--tone", "200", "--version"}}) {
    SCOPED_TRACE(Describe(args));
    TempFolder work;
    const RunResult result = RunRender(args, work.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_THAT(result.err, IsEmpty());
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time. The comparison is exact, so nothing may follow the line.
    EXPECT_EQ(result.out, "vorix-render " VORIX_PROJECT_VERSION "\n");
    EXPECT_THAT(TempFolder::EntriesOf(work.path()), IsEmpty());
  }
}

// ---------------------------------------------------------------------------
// Which files appear, and where

TEST(VorixRenderFiles, WritesTheWavFilesOfTheSwitchedOnOscillatorsOnly) {
  // A list given to --osc is a set: "3,2,1" writes three files and "2,2" one. A repeated --osc
  // replaces the earlier one, so "--osc 1 --osc 3" leaves only osc3.wav. "none" is still a
  // successful run, and with --mix it writes the mix alone.
  const struct {
    Args args;
    FileNames files;
  } cases[] = {
      {{}, {"osc1.wav"}},
      {{"--osc", "1,3"}, {"osc1.wav", "osc3.wav"}},
      {{"--osc=2"}, {"osc2.wav"}},
      {{"--osc", "3,2,1"}, {"osc1.wav", "osc2.wav", "osc3.wav"}},
      {{"--osc", "2,2"}, {"osc2.wav"}},
      {{"--osc", "none"}, {}},
      {{"--osc", "1", "--osc", "3"}, {"osc3.wav"}},
      {{"--osc", "none", "--mix", "all.wav"}, {"all.wav"}},
      // Another format gives the oscillators' files its extension; the mix
      // keeps the name given.
      {{"--osc", "1,3", "--format", "flac"}, {"osc1.flac", "osc3.flac"}},
      {{"--format=flac24", "--rate=96000"}, {"osc1.flac"}},
      {{"--format", "ogg", "--rate", "22050", "--mix", "all.ogg"}, {"osc1.ogg", "all.ogg"}},
      {{"--format", "wav24", "--rate", "48000"}, {"osc1.wav"}},
      {{"--format", "wavfloat", "--mix", "mix.flac"}, {"osc1.wav", "mix.flac"}},
      {{"--rate", "48000", "--osc", "2"}, {"osc2.wav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    TempFolder work;
    const RunResult result = RunRender(c.args, work.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_THAT(result.err, IsEmpty());
    EXPECT_THAT(result.out, IsEmpty());
    // Compares the complete set of names, so a leftover temporary file fails just as a missing
    // output does.
    EXPECT_EQ(TempFolder::EntriesOf(work.path()), c.files);
  }
}

// The same output folder is reached in two ways: by a relative name from its parent, and by its
// full path from an unrelated folder. Both must give the same result.
TEST(VorixRenderFiles, OutPutsTheFilesIntoAnExistingFolder) {
  TempFolder work;
  const fs::path notes = work.path() / "notes";
  const struct {
    Args args;
    bool runInNotesParent;  // else in a folder of its own
  } cases[] = {
      {{"--osc", "1,3", "--out", "notes"}, true},
      {{"--osc", "1,3", "--out=" + notes.string()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    // Both cases share this folder, so it is rebuilt each time. Otherwise the first run's files
    // would still be there and could hide a second run that wrote nothing.
    fs::remove_all(notes);
    fs::create_directory(notes);
    // Files of the switched-on oscillators are replaced, the others left alone.
    std::ofstream(notes / "osc2.wav") << "an older note";
    // With oscillators 1 and 3 on, this text must be replaced by a readable WAV file, while the
    // same text in osc2.wav must survive.
    std::ofstream(notes / "osc3.wav") << "an older note";
    TempFolder elsewhere;
    const fs::path workingDir = c.runInNotesParent ? work.path() : elsewhere.path();
    const RunResult result = RunRender(c.args, workingDir);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(TempFolder::EntriesOf(notes), (FileNames{"osc1.wav", "osc2.wav", "osc3.wav"}));
    EXPECT_EQ(ReadBytes(notes / "osc2.wav"), "an older note");
    EXPECT_TRUE(ReadWav(notes / "osc3.wav").has_value());
    // In the second case this is the working folder, and it must stay empty because --out points
    // elsewhere. In the first case the program runs in the parent of notes, which the next check
    // covers.
    EXPECT_THAT(TempFolder::EntriesOf(elsewhere.path()), IsEmpty());
    EXPECT_EQ(TempFolder::EntriesOf(work.path()), FileNames{"notes"});
  }
}

// Both cases ask for two files of which one cannot be written. The other, osc2.wav in the first
// case and blocked/osc3.wav in the second, must not appear either.
TEST(VorixRenderFiles, AFileThatCannotBeWrittenGivesOneLineNamingItAndExitOne) {
  const struct {
    Args args;
    std::string file;  // named on the line, relative to the working folder
    // What stands in the working folder afterwards. "blocked" is made by the test itself before
    // the run, so its presence alone means that nothing was added.
    FileNames filesLeft;
  } cases[] = {
      // The files are written together or not at all.
      {{"--osc", "2", "--mix", "missing/mix.wav"}, "missing/mix.wav", {"blocked"}},
      {{"--osc", "1,3", "--out", "blocked"}, "blocked/osc1.wav", {"blocked"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    TempFolder work;
    // A folder stands where blocked/osc1.wav would go.
    fs::create_directories(work.path() / "blocked" / "osc1.wav");
    const RunResult result = RunRender(c.args, work.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_THAT(result.err, StartsWith("vorix-render: "));
    // The name must be given as it was on the command line, followed by a colon. The reason after
    // the colon is left open here, since it differs between a missing folder and a folder standing
    // in the file's place.
    EXPECT_THAT(result.err, HasSubstr(c.file + ": "));
    // Counting newlines holds the report to one line, even though two files were asked for.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(TempFolder::EntriesOf(work.path()), c.filesLeft);
    // The folder named osc1.wav must still be there and must have no new neighbour, which also
    // shows that osc3.wav was not left behind.
    EXPECT_EQ(TempFolder::EntriesOf(work.path() / "blocked"), FileNames{"osc1.wav"});
  }
}

// Oscillator 1 is on by default, so a run that succeeded would replace notes/osc1.wav. The failure
// concerns only the mix, in another folder, yet the older file must keep its bytes.
TEST(VorixRenderFiles, AMixThatCannotBeWrittenLeavesTheOscillatorFilesAsTheyWere) {
  TempFolder work;
  fs::create_directory(work.path() / "notes");
  std::ofstream(work.path() / "notes" / "osc1.wav") << "an older note";

  const RunResult result = RunRender({"--out", "notes", "--mix", "missing/mix.wav"}, work.path());

  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "vorix-render: cannot write missing/mix.wav: No such file or directory\n");
  EXPECT_EQ(ReadBytes(work.path() / "notes" / "osc1.wav"), "an older note");
  // Catches a temporary file left beside the old note, which comparing the note's bytes alone
  // would miss.
  EXPECT_EQ(TempFolder::EntriesOf(work.path() / "notes"), FileNames{"osc1.wav"});
  EXPECT_EQ(TempFolder::EntriesOf(work.path()), FileNames{"notes"});
}

// Exported files are written together too: a mix that cannot be written
// leaves the old files of every format as they were.
TEST(VorixRenderFiles, AnExportThatCannotBeWrittenLeavesTheOldFilesAsTheyWere) {
  // wav16 is left out because it is the default form, which the test above already covers.
  for (const char* format : {"wav24", "wavfloat", "flac", "flac24", "ogg"}) {
    SCOPED_TRACE(format);
    TempFolder work;
    fs::create_directory(work.path() / "notes");
    // The old file must carry the very name the run would write, or its survival would prove
    // nothing. wav24 and wavfloat give .wav, ogg gives .ogg, and flac and flac24 share .flac.
    const std::string extension = std::string(format).starts_with("wav") ? ".wav"
                                  : std::string(format) == "ogg"         ? ".ogg"
                                                                         : ".flac";
    std::ofstream(work.path() / "notes" / ("osc1" + extension)) << "an older note";

    // The mix keeps the name it is given whatever the format, so the test adds the matching
    // extension itself. The folder "missing" does not exist, and that is what makes the write
    // fail.
    const RunResult result = RunRender({"--out", "notes", "--format", format, "--rate", "48000",
                                        "--mix", "missing/mix" + extension},
                                       work.path());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "vorix-render: cannot write missing/mix" + extension +
                              ": No such file or directory\n");
    EXPECT_EQ(ReadBytes(work.path() / "notes" / ("osc1" + extension)), "an older note");
    EXPECT_EQ(TempFolder::EntriesOf(work.path() / "notes"), FileNames{"osc1" + extension});
  }
}

// ---------------------------------------------------------------------------
// The note itself

// Renders in a fresh folder and returns every file written, by name.
std::map<std::string, std::string> RenderFiles(const Args& args) {
  // The folder is removed with this object, so the contents are read into memory before returning.
  TempFolder work;
  const RunResult result = RunRender(args, work.path());
  // An EXPECT and not an ASSERT, because ASSERT macros return without a value and cannot be used
  // in a function that returns one. After a failed run the function therefore goes on and returns
  // whatever files it finds, possibly none.
  EXPECT_EQ(result.exitStatus, 0) << Describe(args) << ": " << result.err;
  std::map<std::string, std::string> files;
  for (const std::string& name : TempFolder::EntriesOf(work.path())) {
    files[name] = ReadBytes(work.path() / name);
  }
  return files;
}

// Takes args by value, so the caller's list stays unchanged and can be extended again for another
// case. The order matters: a later --tone or --row for the same row wins over an earlier one, so
// what is appended overrides.
Args Appended(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Two command lines and whether they must write the same files.
struct SameBytesCase {
  Args a;
  Args b;
  // False marks a guard case: the two command lines must give different files, which shows that
  // the comparison can fail at all.
  bool same;
};

// Renders both and checks; returns what the first wrote.
std::map<std::string, std::string> ExpectSameBytes(const SameBytesCase& c) {
  // The maps hold names and bytes, so two runs differ when a file is missing, has another name or
  // has other content.
  SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
  std::map<std::string, std::string> a = RenderFiles(c.a);
  const std::map<std::string, std::string> b = RenderFiles(c.b);
  if (c.same) {
    // Comparing inside EXPECT_TRUE keeps a failure short. EXPECT_EQ would try to print both maps,
    // with whole audio files in them.
    EXPECT_TRUE(a == b);
  } else {
    EXPECT_FALSE(a == b);
  }
  // Lets the caller make sure that something was rendered, since two empty maps also count as
  // equal.
  return a;
}

// Covers keys against tones (A is 98, P is 277), either case of a letter, "=" against a separate
// word, defaults written out, and repeated flags where the last one counts.
TEST(VorixRenderNote, SettingsThatMeanTheSameNoteGiveTheSameBytes) {
  // All three oscillators are on, with different detunes, so a key that changed the tone of only
  // one oscillator would show up in another's file.
  const Args allThree = {"--osc", "1,2,3", "--detune2", "-170", "--detune3", "33"};
  auto with = [&allThree](const Args& args) { return Appended(args, allThree); };
  const SameBytesCase cases[] = {
      {with({"--key", "A"}), with({"--tone", "98"}), true},
      {with({"--key", "P"}), with({"--tone", "277"}), true},
      {with({"--key", "z"}), with({"--key", "Z"}), true},
      {{"--tone=120", "--length=3000", "--envelope=5,6,7"},
       {"--tone", "120", "--length", "3000", "--envelope", "5,6,7"},
       true},
      // The start values are what an empty command line uses.
      {{"--tone", "98", "--detune2", "0", "--detune3", "0", "--envelope", "0,0,0", "--length",
        "22500", "--osc", "1"},
       {},
       true},
      {{"--row", "1:2:9:9", "--row", "1:2:3:4"}, {"--row", "1:2:3:4"}, true},
      {{"--key", "Q", "--key", "A"}, {"--key", "A"}, true},
      // Guards that the comparison sees a difference where there is one.
      {with({"--key", "A"}), with({"--tone", "99"}), false},
      {{"--row", "1:2:3:4"}, {"--row", "1:2:3:5"}, false},
      {{"--osc", "2", "--detune2", "1"}, {"--osc", "2"}, false},
  };
  for (const SameBytesCase& c : cases) {
    // Without this, two runs that both wrote nothing would pass as the same note.
    EXPECT_FALSE(ExpectSameBytes(c).empty()) << Describe(c.a);
  }
}

// Each preset is compared with the flags that should describe the same sound, so the expected
// bytes come from a second run and not from stored files. Both runs write only the oscillators
// that are on.
TEST(VorixRenderNote, APresetTakesThePlaceOfTheStartValuesAndFlagsChangeWhatTheyName) {
  TempFolder presets;
  // Binary mode keeps the line ends exactly as given. The stream is a temporary that closes at the
  // end of its statement, so the file is complete before its path is returned.
  const auto write = [&presets](const std::string& name, const std::string& text) {
    std::ofstream(presets / name, std::ios::binary) << text;
    return (presets / name).string();
  };
  // Oscillator 1 row 2 on (M 3, D 4); oscillator 2 on with row 1 (M 5, D 6);
  // oscillator 3 grayed; row 3 of oscillator 3 on but its oscillator off.
  const std::string rich = write("rich.bob", PresetLine({{2, "3"},
                                                         {7, "4"},
                                                         {12, "1"},
                                                         {14, "1"},
                                                         {19, "1"},
                                                         {21, "1"},
                                                         {22, "2"},
                                                         {23, "5"},
                                                         {28, "6"},
                                                         {43, "220"},
                                                         {44, "-7"},
                                                         {46, "30000.5"}}));
  // A preset without changed fields must sound like an empty command line, which ties the preset's
  // start values to those of the flags.
  const std::string start = write("start.bob", PresetLine({}));
  // Tone 5000 is above 1000 and length 50 below 100, so one is cut down and the other raised. A
  // preset is limited in this way, whereas the same numbers given as flags are refused.
  const std::string wide = write("wide.bob", PresetLine({{43, "5000"}, {46, "50"}}));
  // The flags that rich.bob should equal. Its length 30000.5 corresponds to 30000, and its grayed
  // oscillator 3 is off, so row 3:3 is set but cannot be heard. --tone and its value must stay the
  // first two entries: the key case below skips exactly these two, because --tone and --key
  // exclude each other.
  const Args richFlags = {"--tone", "220",   "--detune2", "-7",    "--length", "30000", "--osc",
                          "1,2",    "--row", "1:2:3:4",   "--row", "2:1:5:6",  "--row", "3:3:2:2"};
  const SameBytesCase cases[] = {
      {{"--preset", rich}, richFlags, true},
      {{"--preset", start}, {}, true},
      // Out of range: limited to the sliders' ends.
      {{"--preset", wide}, {"--tone", "1000", "--length", "100"}, true},
      // Flags win over the preset, wherever they stand.
      {{"--preset", rich, "--tone", "300", "--row", "1:2:9:9"},
       Appended(richFlags, {"--tone", "300", "--row", "1:2:9:9"}),
       true},
      {{"--tone", "300", "--preset=" + rich}, Appended(richFlags, {"--tone", "300"}), true},
      // A key sets the tone after the preset, as it would after Open.
      {{"--key", "Q", "--preset", rich},
       Appended(Args(richFlags.begin() + 2, richFlags.end()), {"--key", "Q"}),
       true},
      {{"--preset", rich, "--osc", "none"}, Appended(richFlags, {"--osc", "none"}), true},
      // Guard: the comparison sees the preset at all.
      {{"--preset", rich}, {}, false},
  };
  for (const SameBytesCase& c : cases) ExpectSameBytes(c);
}

// The reasons name a field by its number and its meaning, and quote the text that was refused.
// "2,2,2" has 3 fields where 46 are needed, and that is told before any field is judged, although
// oscillator switches may be 2.
TEST(VorixRenderNote, ABadPresetGivesItsReasonOnOneLineExitTwoAndNoFiles) {
  TempFolder presets;
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"2,2,2\r\n", "too few fields: 3 instead of 46"},
      {PresetLine({{20, "x"}}), R"(field 20 (Switch, oscillator 1): "x" is not a number)"},
      {PresetLine({{21, "3"}}), R"(field 21 (Switch, oscillator 2): "3" is not 0, 1 or 2)"},
      {PresetLine({{43, "abc"}}), R"(field 43 (Tone): "abc" is not a number)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Every case uses the same name; opening the stream empties the file, so nothing of the
    // previous text remains.
    const fs::path file = presets / "bad.bob";
    std::ofstream(file, std::ios::binary) << c.text;
    // The preset lies in another folder, so this one must be completely empty after the run.
    TempFolder work;
    const RunResult result = RunRender({"--preset", file.string(), "--osc", "1,2,3"}, work.path());
    // A preset that cannot be used counts as a bad command line, hence 2 and not the 1 of a failed
    // write.
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err,
              "vorix-render: The preset " + file.string() + " was not loaded: " + c.reason + "\n");
    EXPECT_THAT(TempFolder::EntriesOf(work.path()), IsEmpty());
  }
}

// Facts about notes worked out from the synthesis rules by hand, not by
// running the program.
TEST(VorixRenderNote, SamplesMatchValuesWorkedOutByHand) {
  const struct {
    Args args;
    std::string file;
    // Sample index to expected value. Only a few points are held here; the golden files cover
    // whole outputs.
    std::map<std::size_t, std::int16_t> samples;
    std::optional<std::size_t> silentFrom;  // every sample from here on is 0
  } cases[] = {
      {{}, "osc1.wav", {{0, 0}, {1, 21}, {2, 42}, {3, 63}, {100, 1477}}, std::nullopt},
      {{"--row", "1:2:2:2"}, "osc1.wav", {{1000, 947}}, std::nullopt},
      {{"--row", "1:1:2:2"}, "osc1.wav", {{100, 0}, {301, -1169}}, std::nullopt},
      // Samples 0..L-1 reach the voice; the rest of the second is the new buffer's silence.
      {{"--length", "100"}, "osc1.wav", {{99, 24}}, 100},
      {{"--envelope", "1500,0,0"}, "osc1.wav", {}, 22500},
      // Oscillator 2 at 0 Hz is silent throughout.
      {{"--osc", "2", "--detune2", "-98"}, "osc2.wav", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    TempFolder work;
    // A failed run ends the test at once, because the file read next would be missing.
    ASSERT_EQ(RunRender(c.args, work.path()).exitStatus, 0);
    const std::optional<Wav> wav = ReadWav(work.path() / c.file);
    ASSERT_TRUE(wav.has_value());
    // The header of plain PCM (format tag 1). The derived fields must agree with the others: one
    // channel of 16 bits takes 2 bytes per frame, and 44100 frames of 2 bytes make 88200 bytes a
    // second.
    EXPECT_EQ(wav->formatTag, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samplesPerSec, 44100u);
    EXPECT_EQ(wav->avgBytesPerSec, 88200u);
    EXPECT_EQ(wav->blockAlign, 2);
    EXPECT_EQ(wav->bitsPerSample, 16);
    // The file lasts one full second whatever --length says. This must be an ASSERT, because the
    // indexes used below would otherwise reach past the end of a shorter file.
    ASSERT_EQ(wav->samples.size(), 44100u);
    for (const auto& [index, value] : c.samples) {
      EXPECT_EQ(wav->samples[index], value) << "sample " << index;
    }
    if (c.silentFrom) {
      EXPECT_TRUE(std::all_of(wav->samples.begin() + static_cast<std::ptrdiff_t>(*c.silentFrom),
                              wav->samples.end(), [](std::int16_t s) { return s == 0; }));
      // Makes the boundary exact: for --length 100, sample 99 must still sound and sample 100 must
      // be silent. A file silent from the start has no sample before it, and 0 - 1 would wrap
      // around to a huge unsigned index.
      if (*c.silentFrom > 0) {
        EXPECT_NE(wav->samples[*c.silentFrom - 1], 0);
      }
    }
  }
}

// The expected mix is rebuilt from the oscillator files of the same run, so the test needs no
// stored values. It holds only while those files are 16-bit at the mix's own rate, as they are by
// default.
TEST(VorixRenderNote, MixIsTheSaturatingSumOfTheSwitchedOnVoices) {
  const struct {
    Args args;
    bool saturates;  // some sum leaves the 16-bit range
  } cases[] = {
      {{"--osc", "1,2,3", "--detune2", "5", "--detune3", "-7", "--envelope", "0,750,1500"}, false},
      // Oscillator 2's row "5" drives its samples to the ends of the range.
      {{"--osc", "1,2", "--row", "2:5:1:16", "--tone", "300"}, true},
      {{"--osc", "3", "--row", "3:4:3:3"}, false},
  };
  for (const auto& c : cases) {
    Args args = c.args;
    args.insert(args.end(), {"--mix", "mix.wav"});
    SCOPED_TRACE(Describe(args));
    TempFolder work;
    ASSERT_EQ(RunRender(args, work.path()).exitStatus, 0);
    const std::optional<Wav> mix = ReadWav(work.path() / "mix.wav");
    ASSERT_TRUE(mix.has_value());
    ASSERT_EQ(mix->samples.size(), 44100u);
    // Wider than the samples, so that sums can leave the 16-bit range before they are limited.
    // Three voices reach at most 3 * 32768 = 98304 in size, which a long holds easily.
    std::vector<long> sum(44100, 0);
    for (const std::string& name : TempFolder::EntriesOf(work.path())) {
      // The mix lies in the same folder as the voices, and adding it to them would spoil the sum.
      if (name == "mix.wav") continue;
      const std::optional<Wav> voice = ReadWav(work.path() / name);
      ASSERT_TRUE(voice.has_value()) << name;
      // Checked before the loop below, which indexes the voice by the length of the sum.
      ASSERT_EQ(voice->samples.size(), sum.size());
      for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += voice->samples[k];
    }
    bool saturated = false;
    for (std::size_t k = 0; k < sum.size(); ++k) {
      // A sum of 40000 is expected as 32767 and one of -40000 as -32768. Wrapping around, or
      // scaling the whole mix down, would fail.
      const long expected = std::clamp<long>(sum[k], std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max());
      // Once set it stays set: one limited sample is enough.
      saturated = saturated || expected != sum[k];
      ASSERT_EQ(mix->samples[k], expected) << "sample " << k;
    }
    // Keeps the cases honest. If a change of the sound stopped the second case from leaving the
    // range, the limiting would go untested without anyone noticing, and this check says so.
    EXPECT_EQ(saturated, c.saturates);
  }
}

// ---------------------------------------------------------------------------
// Golden files: whole outputs held byte for byte. After a deliberate change of
// the sound, tools/make-golden rewrites them (VORIX_UPDATE_GOLDEN=1).

TEST(VorixRenderGolden, OutputsMatchTheCommittedFilesByteForByte) {
  // Two cases may share a folder when they must give the same bytes, as the second one does by
  // naming wav16 and 44100 openly.
  const struct {
    std::string name;  // folder under tests/golden
    Args args;
    FileNames files;
  } cases[] = {
      {"default", {}, {"osc1.wav"}},
      {"key_p_detunes_envelopes_mix",
       {"--key", "P", "--detune2", "-170", "--detune3", "170", "--envelope", "300,750,1500",
        "--osc", "1,2,3", "--mix", "mix.wav"},
       {"osc1.wav", "osc2.wav", "osc3.wav", "mix.wav"}},
      // The plain form asked for by name is still what Save .Wav writes.
      {"key_p_detunes_envelopes_mix",
       {"--key", "P", "--detune2", "-170", "--detune3", "170", "--envelope", "300,750,1500",
        "--osc", "1,2,3", "--mix", "mix.wav", "--format", "wav16", "--rate", "44100"},
       {"osc1.wav", "osc2.wav", "osc3.wav", "mix.wav"}},
      {"rows_on_all_oscillators",
       {"--tone",  "220",      "--osc",   "1,2,3",    "--row",   "1:1:3:2", "--row",
        "1:3:2:5", "--row",    "1:5:4:3", "--row",    "2:2:2:2", "--row",   "2:3:5:7",
        "--row",   "2:5:1:16", "--row",   "3:4:16:1", "--row",   "3:5:7:9"},
       {"osc1.wav", "osc2.wav", "osc3.wav"}},
      {"length_100", {"--length", "100", "--tone", "1000"}, {"osc1.wav"}},
      {"length_44100",
       {"--length", "44100", "--osc", "3", "--detune3", "-33", "--row", "3:1:2:2"},
       {"osc3.wav"}},
      // Reading a preset and rendering it, pinned together.
      {"preset_every_row_kind",
       {"--preset", VORIX_FIXTURE_DIR "/every_row_kind.bob", "--mix", "mix.wav"},
       {"mix.wav", "osc1.wav", "osc2.wav", "osc3.wav"}},
  };
  const char* update = std::getenv("VORIX_UPDATE_GOLDEN");
  // Only the exact value "1" turns on rewriting. Unset, empty or any other text leaves the golden
  // files untouched and compares against them.
  const bool updating = update != nullptr && std::string(update) == "1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + Describe(c.args));
    const fs::path golden = fs::path(VORIX_GOLDEN_DIR) / c.name;
    TempFolder work;
    const RunResult result = RunRender(c.args, work.path());
    // This and the check of the file names come before the golden folder is touched, so a failed
    // run or a wrong set of files cannot replace good golden files.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(TempFolder::EntriesOf(work.path()), c.files);
    if (updating) {
      // The folder is cleared first so that files no longer in the case's list disappear.
      // copy_file also throws when its target exists, so copying into a filled folder would fail.
      fs::remove_all(golden);
      fs::create_directories(golden);
    }
    for (const std::string& name : c.files) {
      if (updating) fs::copy_file(work.path() / name, golden / name);
      // Names the missing file plainly, as happens when a new case is added before its golden
      // files are made.
      ASSERT_TRUE(fs::exists(golden / name)) << "no golden file " << (golden / name);
      // In updating mode this only checks the fresh copies; otherwise it is the real comparison.
      // EXPECT_TRUE avoids printing binary contents on a mismatch.
      EXPECT_TRUE(ReadBytes(work.path() / name) == ReadBytes(golden / name)) << name;
    }
  }
}

// A seed makes the same sound run after run, another seed another, and a
// mutation of amount 0 the sound it starts from.
TEST(VorixRenderVariations, TheSameSeedMakesTheSameFiles) {
  // All oscillators, the mix and the full length are asked for, so a difference between two sounds
  // has many places to show.
  const Args sound = {"--osc", "1,2,3", "--mix", "mix.wav", "--length", "44100"};
  const auto files = [&](const Args& more) { return RenderFiles(Appended(sound, more)); };
  // Kept as the reference: the second run with seed 11 must match it in names and bytes, and seed
  // 12 must not.
  const auto first = files({"--randomise", "11"});
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(files({"--randomise", "11"}), first);
  EXPECT_NE(files({"--randomise", "12"}), first);
  // Repeated --lock flags add up, where a repeated --osc replaces: "--lock osc3 --lock=length"
  // equals "--lock osc3,length". It makes no difference either whether the locks stand before or
  // after the seed.
  EXPECT_EQ(files({"--randomise", "11", "--lock", "osc3", "--lock=length"}),
            files({"--lock", "osc3,length", "--randomise", "11"}));
  // Both sides start from the same given sound. At amount 0 the seed must have no effect, and the
  // guard on the next line shows that at 100 the same seed does change something.
  EXPECT_EQ(files({"--mutate", "5", "--amount", "0"}), files({}));
  EXPECT_NE(files({"--mutate", "5", "--amount", "100"}), files({}));
}

// A batch writes the mix of each sound under its name, the same mix a run
// of its own makes from the same seed, and says how many it made; a sound
// that cannot be written is named and the others are still made.
TEST(VorixRenderVariations, ABatchMakesEachSoundAsARunOfItsOwnAndNamesTheFailures) {
  // Both kinds of variation must count seeds, name files and report failures in the same way.
  for (const std::string_view variation : {"--randomise", "--mutate"}) {
    SCOPED_TRACE(variation);
    TempFolder work;
    // Sound n uses the first seed plus n - 1, so from 7 the third has seed 9 and its file is
    // s-3-9.wav. A folder of that name makes just this one write fail.
    fs::create_directories(work.path() / "sounds" / "s-3-9.wav");  // in the third's way
    const Args sound = {"--osc", "1,2", "--length", "30000"};
    const RunResult result =
        RunRender(Appended(sound, {std::string(variation), "7", "--count", "4", "--name",
                                   "s-{n}-{seed}", "--out", "sounds"}),
                  work.path());
    // One failure is enough for status 1, even though the other three sounds were made and stay.
    EXPECT_EQ(result.exitStatus, 1);
    // The count goes to standard output and the failure to standard error, so a script can read
    // them apart.
    EXPECT_EQ(result.out, "made 3 of 4 sounds in sounds\n");
    EXPECT_THAT(result.err, StartsWith("vorix-render: "));
    EXPECT_THAT(result.err, HasSubstr("s-3-9.wav"));
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // s-3-9.wav in this list is the folder made above, not a sound. No osc1.wav or osc2.wav
    // appears: a batch writes only the mixes.
    EXPECT_EQ(TempFolder::EntriesOf(work.path() / "sounds"),
              (FileNames{"s-1-7.wav", "s-2-8.wav", "s-3-9.wav", "s-4-10.wav"}));
    // One sound before the failure and one after it. The fourth must still have seed 10, so a
    // failed sound uses up its number and its seed and does not shift those that follow.
    for (const auto& [name, seed] : {std::pair{"s-1-7.wav", "7"}, std::pair{"s-4-10.wav", "10"}}) {
      const auto single =
          RenderFiles(Appended(sound, {std::string(variation), seed, "--mix", "mix.wav"}));
      // at() throws if the single run wrote no mix, so a missing file cannot pass as an empty one.
      EXPECT_EQ(ReadBytes(work.path() / "sounds" / name), single.at("mix.wav")) << name;
    }
  }
}

TEST(VorixRenderVariations, ABatchNamesItsFilesByThePattern) {
  TempFolder work;
  // A folder whose name could be taken for a preset. None is given on the command line, so
  // {preset} must still become "vorix", and the folder must be left as it is.
  fs::create_directory(work.path() / "preset.bob");
  const RunResult result =
      RunRender({"--key", "q", "--randomise", "3", "--count", "10", "--name", "{preset}{key}{n}"},
                work.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_THAT(result.err, IsEmpty());
  EXPECT_EQ(result.out, "made 10 of 10 sounds in .\n");
  FileNames expected = {"preset.bob"};
  for (int n = 1; n <= 10; ++n) {
    // The letter given as "q" appears as "Q". Numbers are padded to the width of the count: with
    // 10 sounds the first file is vorixQ01.wav and the last vorixQ10.wav, so they sort in order.
    expected.insert("vorixQ" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".wav");
  }
  EXPECT_EQ(TempFolder::EntriesOf(work.path()), expected);
  // With no --name the file is called after the preset word and the seed. The 3 in vorix-3.wav
  // must be the seed, since the number of this only sound would be 1.
  const RunResult one = RunRender({"--randomise", "3", "--count", "1"}, work.path());
  EXPECT_EQ(one.exitStatus, 0) << one.err;
  EXPECT_TRUE(fs::exists(work.path() / "vorix-3.wav"));
}

// A batch writes its sounds in the form --format and --rate give, each file
// named with that form's extension and the same bytes as a run of its own.
TEST(VorixRenderVariations, ABatchWritesItsSoundsInTheFormAsked) {
  TempFolder work;
  // The same list goes to the batch and to the single run below, so both are sure to ask for the
  // same form.
  const Args form = {"--format", "flac", "--rate", "48000"};
  const RunResult result = RunRender(
      Appended(form, {"--randomise", "4", "--count", "2", "--name", "s{n}"}), work.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The pattern "s{n}" has no extension; .flac is added by the format. With a count of 2 the
  // number needs no padding.
  EXPECT_EQ(TempFolder::EntriesOf(work.path()), (FileNames{"s1.flac", "s2.flac"}));
  // The second sound of a batch that starts at seed 4 has seed 5. The mix must be named mix.flac
  // here because --mix keeps its name as given, whereas the batch chooses the extension itself.
  const auto single = RenderFiles(Appended(form, {"--randomise", "5", "--mix", "mix.flac"}));
  EXPECT_EQ(ReadBytes(work.path() / "s2.flac"), single.at("mix.flac"));
}

}  // namespace
