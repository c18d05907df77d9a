/*
 * Checks the preset text in both directions: PresetText turns a record into one line of 46 fields,
 * ReadPreset fills a record from such text, and PresetControlValues turns the record into values
 * limited to the sliders. Many tests change one field of the start line, read it back, and look
 * either at the stored element or at the control's value, which keeps parsing apart from limiting.
 * The field vectors count from 0 but the messages from 1, so fields[45] is "value 46". Settings
 * with file position 0 are not in the text, and reading must leave them alone.
 */
#include "presets/preset_file.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "preset_lines.h"
#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::JoinFields;
using testing::kStartPresetLine;
using testing::StartPresetFields;
using testing::WriteBytes;

// Reads from memory, so a failure's message comes without the "cannot load" and file name that the
// overload for paths puts before it.
Status Read(const std::string& text, PresetRecord& record) {
  std::istringstream in(text);
  return ReadPreset(in, record);
}

// The controls' values after reading the text into a record of start values.
ControlValues ValuesOf(const std::string& text) {
  // The start record supplies the settings that the text does not carry, so the result depends on
  // the text alone.
  PresetRecord record = StartPresetRecord();
  EXPECT_TRUE(Read(text, record)) << text;
  ControlValues values{};
  EXPECT_TRUE(PresetControlValues(record, values));
  return values;
}

ControlValues StartValues() {
  ControlValues values{};
  for (SettingId id = 0; id < kSettingCount; ++id) values[id] = StartValue(id);
  return values;
}

// The size counts the line end: 46 fields need 45 commas, and the carriage return and line feed
// take two more, which leaves 51 characters for the values.
TEST(PresetTextTest, AfterStartUpIsTheWorkedExampleLine) {
  const std::string text = PresetText(StartPresetRecord());
  EXPECT_EQ(text, kStartPresetLine);
  EXPECT_EQ(text.size(), 98u);
}

// Different values in chosen places show where each group stands. Fields 1 to 10 are oscillator
// 1's Multiply and Divide values, 11 to 19 the switches of three rows for each oscillator, 20 to
// 22 the oscillator switches, and 43 to 46 the tone, the detunes and the length.
// RowSwitchSetting(2, 0) is therefore field 11 + 3 * 2 = 17, the one that holds 2.
TEST(PresetTextTest, FieldsStandInFileOrder) {
  PresetRecord record = StartPresetRecord();
  Element(record, MultiplySetting(0, 0)) = std::int32_t{11};
  Element(record, DivideSetting(0, 4)) = std::int32_t{12};
  Element(record, RowSwitchSetting(0, 2)) = std::int16_t{1};
  Element(record, RowSwitchSetting(2, 0)) = std::int16_t{2};
  Element(record, OscSwitchSetting(2)) = std::int16_t{1};
  Element(record, MultiplySetting(1, 0)) = std::int32_t{13};
  Element(record, DivideSetting(2, 4)) = std::int32_t{14};
  Element(record, kToneSetting) = std::int32_t{1000};
  Element(record, kDetune2Setting) = std::int32_t{-170};
  Element(record, kDetune3Setting) = std::int32_t{170};
  Element(record, kLengthSetting) = std::int32_t{44100};
  // Not carried: nothing shows them.
  Element(record, RowSwitchSetting(1, 4)) = std::int16_t{1};
  Element(record, EnvelopeSetting(0)) = std::int32_t{1500};
  EXPECT_EQ(PresetText(record),
            "11,2,2,2,2,2,2,2,2,12,0,0,1,0,0,0,2,0,0,1,0,1,13,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,"
            "14,1000,-170,170,44100\r\n");
}

// Each case goes from values to record to text and back. The cases change only settings that the
// file carries; any other would come back as its start value and fail the comparison. A switch may
// also be 2, the grayed state, and must not come back as 1.
TEST(PresetFileTest, EveryLineTheWriterMakesReadsBackUnchanged) {
  const struct {
    const char* name;
    std::vector<std::pair<SettingId, int>> values;
  } cases[] = {
      {"start values", {}},
      {"highest",
       {{kToneSetting, 1000},
        {kDetune2Setting, 170},
        {kDetune3Setting, 170},
        {kLengthSetting, 44100},
        {MultiplySetting(2, 4), 16},
        {DivideSetting(0, 0), 16}}},
      {"lowest",
       {{kToneSetting, 1},
        {kDetune2Setting, -170},
        {kDetune3Setting, -170},
        {kLengthSetting, 100},
        {MultiplySetting(1, 1), 1},
        {DivideSetting(2, 2), 1}}},
      {"switches",
       {{RowSwitchSetting(0, 0), 1},
        {RowSwitchSetting(1, 2), 2},
        {RowSwitchSetting(2, 1), 1},
        {OscSwitchSetting(0), 0},
        {OscSwitchSetting(1), 2},
        {OscSwitchSetting(2), 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControlValues values = StartValues();
    for (const auto& [id, value] : c.values) values[id] = value;
    PresetRecord written;
    StoreControlValues(values, written);
    const std::string text = PresetText(written);

    EXPECT_EQ(ValuesOf(text), values);
    // Reading into a copy of the written record, and writing that again, must give the same bytes.
    PresetRecord reread = written;
    ASSERT_TRUE(Read(text, reread));
    EXPECT_EQ(PresetText(reread), text);
  }
}

TEST(PresetFileTest, ReadsTheFirst46FieldsAndNothingAfterThem) {
  // The start line loses its two line-end bytes so that more fields can follow on the same line.
  std::istringstream in(kStartPresetLine.substr(0, kStartPresetLine.size() - 2) + ",47,48\r\nmore");
  PresetRecord record;
  ASSERT_TRUE(ReadPreset(in, record));
  EXPECT_EQ(PresetText(record), kStartPresetLine);
  std::string rest;
  // The reader has taken the comma that ends field 46 and no more. getline drops the line feed but
  // keeps the carriage return.
  std::getline(in, rest);
  EXPECT_EQ(rest, "47,48\r");
}

TEST(PresetFileTest, FewerThan46FieldsFail) {
  std::vector<std::string> fields = StartPresetFields();
  fields.pop_back();
  // With 45 fields, neither a line end nor a comma at the very end of the text may count as an
  // empty 46th field. Empty text and a lone line end must fail with the same kind of message.
  for (const std::string& text : {JoinFields(fields), JoinFields(fields) + "\r\n",
                                  JoinFields(fields) + ",", std::string(), std::string("\n")}) {
    SCOPED_TRACE(text);
    PresetRecord record;
    const Status status = Read(text, record);
    EXPECT_FALSE(status);
    EXPECT_THAT(status.message(), ::testing::StartsWith("too few values: "));
  }
  PresetRecord record;
  EXPECT_EQ(Read(JoinFields(fields), record).message(), "too few values: 45 instead of 46");
}

TEST(PresetFileTest, ReadingNeverTouchesTheValuesAFileDoesNotCarry) {
  // The values given here are ones a reset of the record would be likely to lose, and they sit in
  // settings that no field of the text sets.
  PresetRecord record;
  Element(record, RowSwitchSetting(0, 3)) = std::int16_t{1};
  Element(record, RowSwitchSetting(2, 4)) = std::int16_t{2};
  Element(record, EnvelopeSetting(0)) = std::int32_t{5};
  Element(record, EnvelopeSetting(1)) = std::int32_t{6};
  Element(record, EnvelopeSetting(2)) = std::int32_t{7};
  const PresetRecord before = record;
  ASSERT_TRUE(Read(kStartPresetLine, record));
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].filePosition == 0) {
      EXPECT_EQ(Element(record, id), Element(before, id)) << id;
    }
  }
}

TEST(PresetFileTest, LineEndsSeparateFieldsAsCommasDo) {
  const std::vector<std::string> fields = StartPresetFields();
  const ControlValues expected = ValuesOf(kStartPresetLine);
  // A carriage return with its line feed is one separator; taken as two, it would put an empty
  // field between each pair. The third text has a blank before each line end, and the last breaks
  // the line after field 20.
  for (const std::string& text :
       {JoinFields(fields, "\r\n") + "\r\n", JoinFields(fields, "\n"), JoinFields(fields, " \r\n"),
        JoinFields({JoinFields({fields.begin(), fields.begin() + 20}),
                    JoinFields({fields.begin() + 20, fields.end()})},
                   "\r\n")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ValuesOf(text), expected);
  }
}

// What one field, put in the place of the tone, gives the tone slider.
TEST(PresetFileTest, AFieldMayHaveBlanksASignAFractionOrNothing) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The long fraction is just
  // over a half, but a double would hold it as exactly 2.5 and round it down to 2, so the digits
  // themselves have to decide. 0.5 rounds to 0 and is then raised to 1.
  const struct {
    std::string field;
    int tone;
  } cases[] = {
      {"440", 440},
      {"  440", 440},
      {"\t440 ", 440},
      {"+440", 440},
      {"", 1},
      {"   ", 1},
      {"2.5", 2},
      {"3.5", 4},
      {"2.4999", 2},
      {"2.5001", 3},
      {"2.50000000000000000000001", 3},
      {"0.5", 1},
      {"1.5", 2},
      {".5", 1},
      {"7.", 7},
      {"-3.5", 1},
      {"0440", 440},
      {"999.5", 1000},
      {"998.5", 998},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.field + "]");
    std::vector<std::string> fields = StartPresetFields();
    fields[42] = c.field;
    // Empty, 0 and negative tones are limited to the slider's lowest value, 1.
    EXPECT_EQ(ValuesOf(JoinFields(fields))[kToneSetting], c.tone);
  }
}

// Looks at the stored element, before any slider limits it, so that negative numbers and 0 can be
// told apart from their limits. -0.5 is a half and goes to 0, while -0.6 is past it and goes to
// -1.
TEST(PresetFileTest, FractionsRoundHalvesToTheEvenNeighbour) {
  const struct {
    std::string field;
    std::int64_t value;
  } cases[] = {
      {"2.5", 2},  {"3.5", 4},   {"-2.5", -2},  {"-3.5", -4},  {"0.5", 0},
      {"-0.5", 0}, {"-0.6", -1}, {"12.50", 12}, {"13.50", 14}, {"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<std::string> fields = StartPresetFields();
    fields[43] = c.field;
    PresetRecord record;
    ASSERT_TRUE(Read(JoinFields(fields), record));
    EXPECT_EQ(Element(record, kDetune2Setting), PresetElement(PresetNumber{c.value}));
  }
}

TEST(PresetFileTest, AnEmptyFieldIsStoredEmptyAndGivesZero) {
  std::vector<std::string> fields = StartPresetFields();
  fields[10] = "1";  // row 1 of oscillator 1 on
  fields[19] = "";   // then oscillator 1's switch empty
  PresetRecord record;
  ASSERT_TRUE(Read(JoinFields(fields), record));
  // Empty is kept as a state of its own in the record, distinct from the number 0; it turns into 0
  // only when the control values are made.
  EXPECT_EQ(Element(record, OscSwitchSetting(0)), PresetElement(std::monostate{}));
  // This switch starts as 1, so a 0 shows that the empty field replaced it instead of leaving the
  // start value.
  EXPECT_EQ(ValuesOf(JoinFields(fields))[OscSwitchSetting(0)], 0);
  fields[1] = "";  // an empty Multiply is 0, limited to the slider's 1
  EXPECT_EQ(ValuesOf(JoinFields(fields))[MultiplySetting(0, 1)], 1);
}

// A number is at most one sign, then ASCII digits with at most one point, and at least one digit:
// "7." and ".5" are read elsewhere in these tests, but "." alone is refused. Exponents,
// hexadecimal and digits of other scripts are refused too. The field used here is a switch, so
// switches are parsed as strictly as sliders.
TEST(PresetFileTest, AFieldThatIsNotANumberFailsNamingIt) {
  for (const char* field :
       {"abc", "1e3", "0x10", "--1", "+-1", "1.2.3", "2 3", "-", ".", "+", "1-", "١", "2;"}) {
    SCOPED_TRACE(field);
    std::vector<std::string> fields = StartPresetFields();
    fields[16] = field;
    PresetRecord record;
    EXPECT_EQ(Read(JoinFields(fields), record).message(), "value 17 is not a number");
  }
}

// Size is no reading error: the text is accepted, and the failure comes when the record is turned
// into control values. The message gives the number itself only below a bound, as for
// -1099511627775, which is -(2^40 - 1); beyond it, only the sign and "13 digits or more" are told.
TEST(PresetFileTest, HugeNumbersAreReadButFitNoControl) {
  std::vector<std::string> fields = StartPresetFields();
  fields[45] = "99999999999999999999999999999999";
  PresetRecord record;
  ASSERT_TRUE(Read(JoinFields(fields), record));
  ControlValues values{};
  EXPECT_FALSE(PresetControlValues(record, values));
  EXPECT_EQ(PresetControlValues(record, values).message(),
            "value 46 is a number of 13 digits or more, beyond what a slider holds");
  fields[45] = "-99999999999999999999999999999999.5";
  ASSERT_TRUE(Read(JoinFields(fields), record));
  EXPECT_EQ(PresetControlValues(record, values).message(),
            "value 46 is a negative number of 13 digits or more, beyond what a slider holds");
  fields[45] = "-1099511627775";  // the last value below the bound is shown as it is
  ASSERT_TRUE(Read(JoinFields(fields), record));
  EXPECT_EQ(PresetControlValues(record, values).message(),
            "value 46 is -1099511627775, beyond what a slider holds");
}

TEST(PresetFileTest, AFieldLongerThanAnyRealOneFails) {
  std::vector<std::string> fields = StartPresetFields();
  PresetRecord record;
  // Blanks count towards the limit: 99 of them and a digit make exactly 100 bytes and pass, and
  // one more blank fails.
  fields[2] = std::string(kMaxPresetFieldBytes - 1, ' ') + "2";
  EXPECT_TRUE(Read(JoinFields(fields), record));
  fields[2] = std::string(kMaxPresetFieldBytes, ' ') + "2";
  EXPECT_EQ(Read(JoinFields(fields), record).message(), "value 3 is longer than 100 characters");
}

// Serves a long run of one byte and counts what was taken.
class EndlessDigits final : public std::streambuf {
 public:
  explicit EndlessDigits(std::size_t size) : left_(size) {}
  // Counts the bytes handed to the stream in whole chunks, which may be more than the reader has
  // used.
  std::size_t served() const { return served_; }

 protected:
  // The stream calls this when its buffer is used up. It must set up the next chunk and return
  // that chunk's first byte without consuming it; at most 4096 bytes are served at a time, and end
  // of file follows once none are left.
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t n = std::min(left_, sizeof chunk_);
    std::fill_n(chunk_, n, '7');
    setg(chunk_, chunk_, chunk_ + n);
    left_ -= n;
    served_ += n;
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  char chunk_[4096];
  std::size_t left_;
  std::size_t served_ = 0;
};

TEST(PresetFileTest, TenMegabytesWithoutACommaFailWithoutBeingReadWhole) {
  constexpr std::size_t kTenMegabytes = std::size_t{10} * 1024 * 1024;
  EndlessDigits digits(kTenMegabytes);
  std::istream in(&digits);
  PresetRecord record;
  EXPECT_EQ(ReadPreset(in, record).message(), "value 1 is longer than 100 characters");
  // The limit is passed at byte 101, inside the first chunk. Two chunks are allowed, so this
  // checks that reading stops early without fixing how the stream buffers.
  EXPECT_LE(digits.served(), 8192u);

  TempFolder folder;
  WriteBytes(folder / "long.bob", std::string(kTenMegabytes, '7'));
  // The same refusal through a real file adds the path to the message.
  EXPECT_EQ(
      ReadPreset(folder / "long.bob", record).message(),
      "cannot load " + (folder / "long.bob").string() + ": value 1 is longer than 100 characters");
}

TEST(PresetFileTest, BinaryDataFailsCleanly) {
  // The fixed seed gives the same 50 byte strings, of 1 to 4000 bytes, on each run, so a failing
  // trial number can be repeated.
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 50; ++trial) {
    std::string bytes(1 + random() % 4000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    PresetRecord record;
    EXPECT_FALSE(Read(bytes, record)) << trial;
  }
  PresetRecord record;
  // The length is passed because the bytes include zeros, which would end a plain C string. The
  // literal is split after \x7f because the E that follows is a hexadecimal digit and would be
  // taken into the escape.
  EXPECT_EQ(Read(std::string("\x7f"
                             "ELF\2\1\1\0\0\0",
                             10),
                 record)
                .message(),
            "value 1 is not a number");
  // A zero byte does not end a field: "2" followed by it is not the number 2.
  EXPECT_EQ(Read(std::string("2\0,", 3) + kStartPresetLine, record).message(),
            "value 1 is not a number");
}

TEST(PresetFileTest, AByteOrderMarkAtTheStartIsSkipped) {
  EXPECT_EQ(ValuesOf("\xEF\xBB\xBF" + kStartPresetLine), ValuesOf(kStartPresetLine));
  PresetRecord record;
  // The mark is skipped only as the first bytes of the text. Here it follows the first comma, so
  // it belongs to field 2 and spoils it.
  EXPECT_EQ(Read("2,\xEF\xBB\xBF" + kStartPresetLine.substr(2), record).message(),
            "value 2 is not a number");
}

TEST(PresetFileTest, FilesThatCannotBeReadNameTheFileAndTheReason) {
  TempFolder folder;
  fs::create_directory(folder / "folder.bob");
  // Opening a pipe for reading normally blocks until something opens it for writing. Nothing does
  // here, so a reader that did so would hang this test rather than fail it.
  ASSERT_EQ(::mkfifo((folder / "pipe.bob").c_str(), 0600), 0);
  const struct {
    fs::path file;
    std::string reason;
  } cases[] = {
      {folder / "missing.bob", "No such file or directory"},
      {folder / "missing" / "x.bob", "No such file or directory"},
      {folder / "folder.bob", "Is a directory"},
      {folder / "pipe.bob", "not a regular file"},  // and does not wait for a writer
  };
  for (const auto& c : cases) {
    PresetRecord record;
    EXPECT_EQ(ReadPreset(c.file, record).message(),
              "cannot load " + c.file.string() + ": " + c.reason);
  }
  WriteBytes(folder / "good.bob", kStartPresetLine);
  PresetRecord record;
  EXPECT_TRUE(ReadPreset(folder / "good.bob", record));
  EXPECT_EQ(PresetText(record), kStartPresetLine);
}

// vorix-render and the preset bundles load a preset into values: each is
// set, from the file or the start record, whatever it was before.
TEST(PresetFileTest, LoadingIntoValuesSetsEachOneAndAFailureChangesNone) {
  TempFolder folder;
  // PresetLine numbers its fields from 1, so 43 is the tone, which is fields[42] in the other
  // tests.
  WriteBytes(folder / "tone.bob", testing::PresetLine({{43, "300"}}));
  WriteBytes(folder / "short.bob", "1,2,3\r\n");
  ControlValues loaded{};
  // The highest values stand in for whatever was there before; any setting that loading skipped
  // would keep its maximum and show up.
  for (SettingId id = 0; id < kSettingCount; ++id) loaded[id] = kSettings[id].maximum;
  ASSERT_TRUE(LoadPresetValues(folder / "tone.bob", loaded));
  ControlValues expected = StartValues();
  expected[kToneSetting] = 300;
  EXPECT_EQ(loaded, expected);

  const Status failed = LoadPresetValues(folder / "short.bob", loaded);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(failed.message().starts_with("cannot load " + (folder / "short.bob").string()))
      << failed.message();
  // Still the values of the earlier load: the three numbers of the short file must not have been
  // stored before the failure was found.
  EXPECT_EQ(loaded, expected);
}

// A German locale, built for the test: its decimal separator is a comma.
class GermanLocale {
 public:
  // Builds the locale into the temporary folder and points the C library there. The result of
  // localedef is not looked at, because the check below decides.
  GermanLocale() {
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    ::setenv("LOCPATH", folder_.path().c_str(), 1);
    // True only if the locale loaded and really uses a comma; a test should skip itself otherwise.
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
              std::localeconv()->decimal_point[0] == ',';
  }
  // Puts back the "C" locale for the tests that follow in this process. This runs before the
  // folder member is destroyed, so the locale is out of use by the time its files go.
  ~GermanLocale() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  TempFolder folder_;
  bool active_ = false;
};

TEST(PresetFileTest, NumbersReadAndWriteTheSameUnderAGermanLocale) {
  // The locale holds for as long as this object lives, so it must stay in scope for the whole
  // test.
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "the de_DE locale cannot be built here";
  ASSERT_EQ(std::strtod("2,5", nullptr), 2.5);  // the C library now reads commas

  std::vector<std::string> fields = StartPresetFields();
  fields[42] = "2.5";
  fields[45] = "30000.5";
  fields[43] = "3.5";
  const ControlValues values = ValuesOf(JoinFields(fields));
  // A reader that followed the locale would not take the point as a decimal separator. All three
  // fields are halves, so the even neighbour is expected: 2, 4 and 30000.
  EXPECT_EQ(values[kToneSetting], 2);
  EXPECT_EQ(values[kDetune2Setting], 4);
  EXPECT_EQ(values[kLengthSetting], 30000);

  // Writing must ignore the locale as well: 44100 comes out without a separator between its
  // thousands.
  PresetRecord record = StartPresetRecord();
  Element(record, kLengthSetting) = std::int32_t{44100};
  Element(record, kDetune2Setting) = std::int32_t{-170};
  EXPECT_EQ(PresetText(record),
            "2,2,2,2,2,2,2,2,2,2,0,0,0,0,0,0,0,0,0,1,0,0,2,2,2,2,2,2,2,2,2,2,2,"
            "2,2,2,2,2,2,2,2,2,98,-170,0,44100\r\n");
}

}  // namespace
}  // namespace vorix
