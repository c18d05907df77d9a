/*
 * Checks the text form of a preset in both directions: fields parsed into a record, a record
 * written back as one line, and a file loaded into control values. Read feeds a string to the
 * stream reader and ValuesOf goes on from the record to control values, so a test can look at the
 * stored element or at what a control would show. Typical cases take the start preset's fields,
 * replace one by its index and join them again; the index is one less than the field number in
 * messages. Cases about paths, prefixes and failed loads use real files in a temporary folder.
 */
#include "presets/preset_file.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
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

// The text is passed with its length, so a zero byte inside it reaches the reader like any other
// byte.
Status Read(const std::string& text, PresetRecord& record) {
  std::istringstream in(text);
  return ReadPreset(in, record);
}

// The controls' values after reading the text into a record of start values.
ControlValues ValuesOf(const std::string& text) {
  // A text carries 46 fields, but the conversion needs a value for every setting, so the others
  // come from the start record. The checks are EXPECT rather than ASSERT because a function that
  // returns a value cannot use the ASSERT macros.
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

// The 98 bytes take in the 45 commas between the 46 fields and the CR LF at the end, which is part
// of the text.
TEST(PresetTextTest, AfterStartUpIsTheWorkedExampleLine) {
  const std::string text = PresetText(StartPresetRecord());
  EXPECT_EQ(text, kStartPresetLine);
  EXPECT_EQ(text.size(), 98u);
}

// The values are set so that a field written in the wrong place shows. Oscillator 1's Multiply and
// Divide rows come first as fields 1 to 10, then the row switches, three for each oscillator, then
// the oscillator switches, and only then the rows of oscillators 2 and 3. RowSwitchSetting(2, 0),
// for example, is field 17: ten slider fields, then three switches each for oscillators 1 and 2,
// then this one.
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
    // The cases change only settings that a file carries. The rest stay at their start values,
    // which is also what ValuesOf supplies for them, so the whole arrays can be compared.
    ControlValues values = StartValues();
    for (const auto& [id, value] : c.values) values[id] = value;
    PresetRecord written;
    StoreControlValues(values, written);
    const std::string text = PresetText(written);

    EXPECT_EQ(ValuesOf(text), values);
    // Reading over a copy of the written record and writing again must give the same bytes,
    // although the elements read may be of another type than the stored ones.
    PresetRecord reread = written;
    ASSERT_TRUE(Read(text, reread));
    EXPECT_EQ(PresetText(reread), text);
  }
}

TEST(PresetFileTest, ReadsTheFirst46FieldsAndNothingAfterThem) {
  // The comma that ends field 46 is taken and the reading stops there, so the rest of the line is
  // still in the stream. The CR stays in the expected rest because getline removes the LF alone.
  std::istringstream in(kStartPresetLine.substr(0, kStartPresetLine.size() - 2) + ",47,48\r\nmore");
  PresetRecord record;
  ASSERT_TRUE(ReadPreset(in, record));
  EXPECT_EQ(PresetText(record), kStartPresetLine);
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "47,48\r");
}

TEST(PresetFileTest, FewerThan46FieldsFail) {
  std::vector<std::string> fields = StartPresetFields();
  fields.pop_back();
  // A comma after the 45th field ends that field but does not begin an empty 46th, so this text is
  // as short as the one without it.
  for (const std::string& text : {JoinFields(fields), JoinFields(fields) + "\r\n",
                                  JoinFields(fields) + ",", std::string(), std::string("\n")}) {
    SCOPED_TRACE(text);
    PresetRecord record;
    const Status status = Read(text, record);
    EXPECT_FALSE(status);
    // The texts hold different numbers of fields, so just the start of the message is compared
    // here; the exact count is checked below.
    EXPECT_THAT(status.message(), ::testing::StartsWith("too few fields: "));
  }
  PresetRecord record;
  EXPECT_EQ(Read(JoinFields(fields), record).message(), "too few fields: 45 instead of 46");
}

TEST(PresetFileTest, ReadingNeverTouchesTheValuesAFileDoesNotCarry) {
  PresetRecord record;
  // Row indexes 3 and 4 are rows 4 and 5, whose switches have no field in a file. These values and
  // the envelopes' differ from the start value 0, so a reader that reset them would be noticed.
  Element(record, RowSwitchSetting(0, 3)) = std::int16_t{1};
  Element(record, RowSwitchSetting(2, 4)) = std::int16_t{2};
  Element(record, EnvelopeSetting(0)) = std::int32_t{5};
  Element(record, EnvelopeSetting(1)) = std::int32_t{6};
  Element(record, EnvelopeSetting(2)) = std::int32_t{7};
  const PresetRecord before = record;
  ASSERT_TRUE(Read(kStartPresetLine, record));
  for (SettingId id = 0; id < kSettingCount; ++id) {
    // A file position of 0 marks a setting that a file does not carry; positions of carried fields
    // count from 1.
    if (kSettings[id].filePosition == 0) {
      EXPECT_EQ(Element(record, id), Element(before, id)) << id;
    }
  }
}

// LF, CR LF and CR alone, as editors on different systems end lines.
TEST(PresetFileTest, LineEndsSeparateFieldsAsCommasDo) {
  std::vector<std::string> fields = StartPresetFields();
  // A tone other than the start value makes sure that the expected values really come from the
  // text.
  fields[42] = "440";
  const ControlValues expected = ValuesOf(JoinFields(fields));
  // Breaks the preset after field 20: the line end stands where the comma between fields 20 and 21
  // would be, and a second one closes the text without adding a field.
  const auto twoLines = [&fields](const std::string& lineEnd) {
    return JoinFields({JoinFields({fields.begin(), fields.begin() + 20}),
                       JoinFields({fields.begin() + 20, fields.end()})},
                      lineEnd) +
           lineEnd;
  };
  for (const std::string& text :
       {JoinFields(fields, "\r\n") + "\r\n", JoinFields(fields, "\n"), JoinFields(fields, " \r\n"),
        JoinFields(fields, "\r"), JoinFields(fields, "\r") + "\r", JoinFields(fields, " \r "),
        twoLines("\r\n"), twoLines("\n"), twoLines("\r")}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(ValuesOf(text), expected);
  }
}

// A CR LF line end is one separator, whatever the block the reader is given
// ends with; the reading stops right after the LF of the 46th field.
TEST(PresetFileTest, ACrLfAfterTheLastFieldIsReadWholeAndNothingAfterIt) {
  // In the second text the byte after the CR is not an LF, so it belongs to what follows and must
  // be left in the stream.
  for (const std::string& after : {std::string("\r\nmore"), std::string("\rmore")}) {
    SCOPED_TRACE(::testing::PrintToString(after));
    std::istringstream in(kStartPresetLine.substr(0, kStartPresetLine.size() - 2) + after);
    PresetRecord record;
    ASSERT_TRUE(ReadPreset(in, record));
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "more");
  }
}

// What one field, put in the place of the tone, gives the tone slider.
TEST(PresetFileTest, AFieldMayHaveBlanksASignAFractionOrNothing) {
  // Halves go to the even neighbour before the slider's limits apply: 0.5 becomes 0 and is then
  // limited to 1, while 998.5 becomes 998 and 999.5 becomes 1000. The long fraction just above 2.5
  // must give 3; held in a double it would be exactly 2.5 and give 2. A leading zero does not mean
  // octal, so 0440 is 440 and not 288.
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
    // The record's element is compared, not a control value, so the rounding is seen before any
    // slider limit. Both -0.5 and -0 are stored as plain 0.
    EXPECT_EQ(Element(record, kDetune2Setting), PresetElement(PresetNumber{c.value}));
  }
}

TEST(PresetFileTest, AnEmptyFieldIsStoredEmptyAndGivesZero) {
  std::vector<std::string> fields = StartPresetFields();
  fields[10] = "1";  // row 1 of oscillator 1 on
  // This switch starts at 1, so the 0 below shows that the empty field replaced the start value
  // instead of leaving it.
  fields[19] = "";   // then oscillator 1's switch empty
  PresetRecord record;
  ASSERT_TRUE(Read(JoinFields(fields), record));
  EXPECT_EQ(Element(record, OscSwitchSetting(0)), PresetElement(std::monostate{}));
  EXPECT_EQ(ValuesOf(JoinFields(fields))[OscSwitchSetting(0)], 0);
  fields[1] = "";  // an empty Multiply is 0, limited to the slider's 1
  EXPECT_EQ(ValuesOf(JoinFields(fields))[MultiplySetting(0, 1)], 1);
}

TEST(PresetFileTest, AFieldThatIsNotANumberFailsNamingItsSettingAndQuotingIt) {
  // The quoted form drops the blanks around the field but keeps those inside, writes unprintable
  // and non-ASCII bytes as \x and two hex digits, and leaves quote marks as they are. A field of
  // 20 characters is cut to its first 16 and an ellipsis. The literal with the byte order mark is
  // split before the 2 because a hex escape would otherwise take the 2 as one more digit.
  const struct {
    std::string field;
    std::string quoted;
  } cases[] = {
      {"abc", R"("abc")"},
      {"1e3", R"("1e3")"},
      {"0x10", R"("0x10")"},
      {"--1", R"("--1")"},
      {"+-1", R"("+-1")"},
      {"1.2.3", R"("1.2.3")"},
      {" 2 3 ", R"("2 3")"},
      {"-", R"("-")"},
      {".", R"(".")"},
      {"+", R"("+")"},
      {"1-", R"("1-")"},
      {"2;", R"("2;")"},
      // Bytes that would not show, or would show as something else.
      {"\u0661", R"("\xD9\xA1")"},  // an Arabic-Indic digit one
      {"\xEF\xBB\xBF"
       "2",
       R"("\xEF\xBB\xBF2")"},  // a byte order mark, which only the first field may have
      {std::string("2\0", 2), R"("2\x00")"},
      {"\x1B[31m", R"("\x1B[31m")"},
      {"\"9\"", R"(""9"")"},
      // A long one is cut short.
      {"twenty characters ok", "\"twenty character\u2026\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.field));
    std::vector<std::string> fields = StartPresetFields();
    fields[16] = c.field;
    PresetRecord record;
    EXPECT_EQ(Read(JoinFields(fields), record).message(),
              "field 17 (Switch, row 1, oscillator 3): " + c.quoted + " is not a number");
  }
}

// Each field is named by its place and by the setting it holds, as the undo
// steps name it, with its oscillator wherever it has one.
TEST(PresetFileTest, AFailingFieldIsNamedByItsPlaceAndItsSetting) {
  // Positions count the file's order: 1 to 10 are oscillator 1's sliders, 11 to 19 the row
  // switches, 20 to 22 the oscillator switches, 23 to 32 and 33 to 42 the sliders of oscillators 2
  // and 3, and 43 to 46 the tone, the detunes and the length.
  const struct {
    int position;
    const char* name;
  } cases[] = {
      {1, "Multiply, row 1, oscillator 1"},
      {10, "Divide, row 5, oscillator 1"},
      {11, "Switch, row 1, oscillator 1"},
      {16, "Switch, row 3, oscillator 2"},
      {20, "Switch, oscillator 1"},
      {22, "Switch, oscillator 3"},
      {23, "Multiply, row 1, oscillator 2"},
      {32, "Divide, row 5, oscillator 2"},
      {37, "Multiply, row 5, oscillator 3"},
      {42, "Divide, row 5, oscillator 3"},
      {43, "Tone"},
      {44, "Detune, oscillator 2"},
      {45, "Detune, oscillator 3"},
      {46, "Note length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    std::vector<std::string> fields = StartPresetFields();
    fields[static_cast<std::size_t>(c.position - 1)] = "x";
    PresetRecord record;
    EXPECT_EQ(Read(JoinFields(fields), record).message(),
              "field " + std::to_string(c.position) + " (" + c.name + "): \"x\" is not a number");
  }
}

// Size is no reason for the reader to fail; the conversion to control values refuses the number.
// Its message gives the exact value up to 1099511627775 in size and beyond that just says 13
// digits or more.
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

// A number that no control takes is read, and refused when the file is
// loaded, naming the field and quoting it as the file spells it; the first
// such field in the file is named.
TEST(PresetFileTest, LoadingRefusesAValueItsControlCannotTakeQuotingIt) {
  TempFolder folder;
  // Each case maps field numbers, counted from 1, to the text that replaces the start value. 2.6
  // is refused because it rounds to 3, yet it is quoted as spelled. 65537 would turn into a valid
  // 1 if it were cut to 16 bits, so it must be checked at full width. In the last case field 20 is
  // named although 46 is bad too.
  const struct {
    std::map<int, std::string> fields;
    std::string reason;
  } cases[] = {
      {{{21, "3"}}, R"(field 21 (Switch, oscillator 2): "3" is not 0, 1 or 2)"},
      {{{21, "2.6"}}, R"(field 21 (Switch, oscillator 2): "2.6" is not 0, 1 or 2)"},
      {{{11, "-1"}}, R"(field 11 (Switch, row 1, oscillator 1): "-1" is not 0, 1 or 2)"},
      {{{11, "65537"}}, R"(field 11 (Switch, row 1, oscillator 1): "65537" is not 0, 1 or 2)"},
      {{{46, "9999999999"}},
       R"(field 46 (Note length): "9999999999" is beyond what a slider holds)"},
      {{{44, "-99999999999999999999999"}},
       "field 44 (Detune, oscillator 2): \"-999999999999999\u2026\" is beyond what a slider holds"},
      {{{46, "9999999999"}, {20, "5"}}, R"(field 20 (Switch, oscillator 1): "5" is not 0, 1 or 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const fs::path file = folder / "bad.bob";
    WriteBytes(file, testing::PresetLine(c.fields));
    PresetRecord record;
    // Parsing alone accepts the file; the refusal comes from the step that turns the record into
    // control values.
    ASSERT_TRUE(ReadPreset(file, record));
    ControlValues values = StartValues();
    // The file holds the start tone, so a load that stored some values before failing would
    // overwrite this 500.
    values[kToneSetting] = 500;
    const ControlValues before = values;
    const Status loaded = LoadPresetValues(file, values);
    EXPECT_EQ(loaded.message(), "The preset " + file.string() + " was not loaded: " + c.reason);
    EXPECT_EQ(loaded.reason(), c.reason);
    EXPECT_EQ(values, before);
  }
  // A slider's value beyond its range is no failure: the slider limits it.
  WriteBytes(folder / "loud.bob", testing::PresetLine({{43, "5000"}, {46, "-3"}}));
  ControlValues values = StartValues();
  ASSERT_TRUE(LoadPresetValues(folder / "loud.bob", values));
  EXPECT_EQ(values[kToneSetting], 1000);
  EXPECT_EQ(values[kLengthSetting], 100);
}

TEST(PresetFileTest, AFieldLongerThanAnyRealOneFails) {
  std::vector<std::string> fields = StartPresetFields();
  PresetRecord record;
  // Blanks count towards the limit even though they are dropped later: 99 blanks and a digit make
  // 100 bytes and pass, one more blank makes 101 and fails.
  fields[2] = std::string(kMaxPresetFieldBytes - 1, ' ') + "2";
  EXPECT_TRUE(Read(JoinFields(fields), record));
  fields[2] = std::string(kMaxPresetFieldBytes, ' ') + "2";
  EXPECT_EQ(
      Read(JoinFields(fields), record).message(),
      "field 3 (Multiply, row 3, oscillator 1): \"                \u2026\" is longer than 100 "
      "characters");
}

// Serves a long run of one byte and counts what was taken.
class EndlessDigits final : public std::streambuf {
 public:
  explicit EndlessDigits(std::size_t size) : left_(size) {}
  std::size_t served() const { return served_; }

 protected:
  // Runs when the reader has used up the current chunk, and at the first read, since no chunk is
  // set at construction. It refills the same buffer with up to 4096 bytes. served_ grows by the
  // whole chunk, so it is an upper bound on the bytes the reader has looked at.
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
  const std::string reason =
      "field 1 (Multiply, row 1, oscillator 1): \"7777777777777777\u2026\" is longer than 100 "
      "characters";
  EXPECT_EQ(ReadPreset(in, record).message(), reason);
  // Two chunks of 4096 bytes are allowed. The reader has to give up soon after the field passes
  // 100 bytes instead of collecting ten megabytes first.
  EXPECT_LE(digits.served(), 8192u);

  TempFolder folder;
  WriteBytes(folder / "long.bob", std::string(kTenMegabytes, '7'));
  EXPECT_EQ(ReadPreset(folder / "long.bob", record).message(),
            "The preset " + (folder / "long.bob").string() + " was not loaded: " + reason);
}

TEST(PresetFileTest, BinaryDataFailsCleanly) {
  // The fixed seed gives the same 50 byte strings, of 1 to 4000 bytes, in every run, so the trial
  // number in a failure is enough to repeat it.
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 50; ++trial) {
    std::string bytes(1 + random() % 4000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    PresetRecord record;
    EXPECT_FALSE(Read(bytes, record)) << trial;
  }
  PresetRecord record;
  // The explicit length keeps the trailing zero bytes, and the literal is split after \x7f because
  // the E would be read as another hex digit.
  EXPECT_EQ(Read(std::string("\x7f"
                             "ELF\2\1\1\0\0\0",
                             10),
                 record)
                .message(),
            R"(field 1 (Multiply, row 1, oscillator 1): "\x7FELF\x02\x01\x01\x00\x00\x00" is not )"
            "a number");
  // A zero byte after a valid digit must not end the field the way it ends a C string, or this
  // would pass as 2.
  EXPECT_EQ(Read(std::string("2\0,", 3) + kStartPresetLine, record).message(),
            R"(field 1 (Multiply, row 1, oscillator 1): "2\x00" is not a number)");
}

TEST(PresetFileTest, AByteOrderMarkAtTheStartIsSkipped) {
  EXPECT_EQ(ValuesOf("\xEF\xBB\xBF" + kStartPresetLine), ValuesOf(kStartPresetLine));
  PresetRecord record;
  // substr(2) drops the first field and its comma, so the mark stands at the start of field 2,
  // where it counts as part of the field.
  EXPECT_EQ(Read("2,\xEF\xBB\xBF" + kStartPresetLine.substr(2), record).message(),
            R"(field 2 (Multiply, row 2, oscillator 1): "\xEF\xBB\xBF2" is not a number)");
}

TEST(PresetFileTest, FilesThatCannotBeReadNameTheFileAndTheReason) {
  TempFolder folder;
  fs::create_directory(folder / "folder.bob");
  // No writer ever opens this pipe, so a reader that opened it in the ordinary blocking way would
  // hang the test.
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
    const Status status = ReadPreset(c.file, record);
    EXPECT_EQ(status.message(), "The preset " + c.file.string() + " was not loaded: " + c.reason);
    EXPECT_EQ(status.reason(), c.reason);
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
  WriteBytes(folder / "tone.bob", testing::PresetLine({{43, "300"}}));
  WriteBytes(folder / "short.bob", "1,2,3\r\n");
  ControlValues loaded{};
  // Begins with each setting at its maximum, so that one the load leaves out would keep a value
  // that differs from its expected start value.
  for (SettingId id = 0; id < kSettingCount; ++id) loaded[id] = kSettings[id].maximum;
  ASSERT_TRUE(LoadPresetValues(folder / "tone.bob", loaded));
  ControlValues expected = StartValues();
  expected[kToneSetting] = 300;
  EXPECT_EQ(loaded, expected);

  const Status failed = LoadPresetValues(folder / "short.bob", loaded);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.message(), "The preset " + (folder / "short.bob").string() +
                                  " was not loaded: too few fields: 3 instead of 46");
  EXPECT_EQ(loaded, expected);
}

// A German locale, built for the test: its decimal separator is a comma.
class GermanLocale {
 public:
  // Compiles the locale into the temporary folder and points LOCPATH there, which has to happen
  // before setlocale looks for it. The command's result is ignored because active_ tells whether
  // the locale took effect: it is true only if setlocale succeeded and the decimal separator is a
  // comma.
  GermanLocale() {
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    ::setenv("LOCPATH", folder_.path().c_str(), 1);
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
              std::localeconv()->decimal_point[0] == ',';
  }
  // The locale and LOCPATH belong to the whole process and would carry over into later tests. This
  // body runs before folder_ is destroyed, so the C locale is back before the locale's files are
  // removed.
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
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "the de_DE locale cannot be built here";
  // Proves that the locale is in force; without this the checks below could pass under the C
  // locale and show nothing.
  ASSERT_EQ(std::strtod("2,5", nullptr), 2.5);  // the C library now reads commas

  std::vector<std::string> fields = StartPresetFields();
  fields[42] = "2.5";
  fields[45] = "30000.5";
  fields[43] = "3.5";
  const ControlValues values = ValuesOf(JoinFields(fields));
  EXPECT_EQ(values[kToneSetting], 2);
  EXPECT_EQ(values[kDetune2Setting], 4);
  EXPECT_EQ(values[kLengthSetting], 30000);

  PresetRecord record = StartPresetRecord();
  Element(record, kLengthSetting) = std::int32_t{44100};
  Element(record, kDetune2Setting) = std::int32_t{-170};
  // The comma still only separates fields, and 44100 is written without a thousands separator.
  EXPECT_EQ(PresetText(record),
            "2,2,2,2,2,2,2,2,2,2,0,0,0,0,0,0,0,0,0,1,0,0,2,2,2,2,2,2,2,2,2,2,2,"
            "2,2,2,2,2,2,2,2,2,98,-170,0,44100\r\n");
}

}  // namespace
}  // namespace vorix
