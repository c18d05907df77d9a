#include "presets/preset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "synth/setting_text.h"

namespace vorix {
namespace {

std::string IntegerText(const PresetElement& element) {
  const auto* number = std::get_if<PresetNumber>(&element);
  const std::int64_t value = number ? number->value : ToInt32(element).value_or(0);
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// Some editors start a text file with a byte order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number spelled with an optional sign, decimal digits and an optional
// fraction, rounded to the nearest whole number with halves going to the even
// one. Worked on the digits themselves, so that no spelling is rounded twice
// and the C library's locale plays no part.
std::optional<PresetNumber> ParseNumber(std::string_view text) {
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::int64_t magnitude = 0;
  bool anyDigit = false;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    anyDigit = true;
    magnitude = std::min(kPresetNumberBound, magnitude * 10 + (text[at] - '0'));
  }
  int firstFraction = 0;     // the first digit after the point
  bool restNonZero = false;  // any digit after it other than 0
  if (at < text.size() && text[at] == '.') {
    ++at;
    for (std::size_t first = at; at < text.size() && IsDigit(text[at]); ++at) {
      anyDigit = true;
      if (at == first) {
        firstFraction = text[at] - '0';
      } else {
        restNonZero = restNonZero || text[at] != '0';
      }
    }
  }
  if (!anyDigit || at != text.size()) return std::nullopt;
  const bool roundUp =
      firstFraction > 5 || (firstFraction == 5 && (restNonZero || magnitude % 2 != 0));
  if (roundUp) magnitude = std::min(kPresetNumberBound, magnitude + 1);
  return PresetNumber{negative ? -magnitude : magnitude};
}

// How a message names a field: its place in the file and the setting it
// holds, as the undo steps name that setting but always with its oscillator
// ("field 23 (Multiply, row 1, oscillator 2)"), since a file has no window.
std::string FieldName(int position) {
  const SettingId id = kPresetFileOrder[static_cast<std::size_t>(position - 1)];
  const TextField oscillator[] = {
      {"panel", ", oscillator " + std::to_string(kSettings[id].osc + 1)}};
  return "field " + std::to_string(position) + " (" +
         SettingText(GroupOf(id).stepName, id, oscillator) + ")";
}

// What a field held, in quotes, as a message can show it whatever the file
// is: its first few characters, and every byte that is not printable ASCII
// as \xNN, since nothing else belongs in a preset and a byte order mark or a
// look-alike digit would not show.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShownCharacters = 16;
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (const char c : text.substr(0, kShownCharacters)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    }
  }
  return quoted + (text.size() > kShownCharacters ? "\u2026\"" : "\"");
}

// A field that is no field of a preset, and why.
Status FieldFailure(int position, std::string_view text, const std::string& why) {
  return Status::Error(FieldName(position) + ": " + Quoted(text) + " " + why);
}

bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}

// Reads one field, its separator included: a comma, or a line end of LF, CR
// LF or CR alone, as different editors end their lines. Returns nothing at
// the end of the data; a field longer than any real one stops the read with
// `tooLong` and what was read of it.
std::optional<std::string> NextField(std::streambuf& data, bool& tooLong) {
  using Traits = std::streambuf::traits_type;
  std::string field;
  int c = data.sbumpc();
  if (c == Traits::eof()) return std::nullopt;
  for (; c != Traits::eof() && c != ',' && !IsLineEnd(c); c = data.sbumpc()) {
    if (field.size() == kMaxPresetFieldBytes) {
      tooLong = true;
      return field;
    }
    field.push_back(Traits::to_char_type(c));
  }
  if (c == '\r' && data.sgetc() == '\n') data.sbumpc();
  return field;
}

// The field without the blanks around it.
std::string_view Trimmed(std::string_view field) {
  while (!field.empty() && IsBlank(field.front())) field.remove_prefix(1);
  while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
  return field;
}

// What each field of a file held, blanks trimmed, for the messages about
// values that no control takes.
using FieldTexts = std::array<std::string, kPresetFileFieldCount>;

// Reads the 46 fields into the record as ReadPreset does, keeping their
// texts where asked to.
Status ReadFields(std::istream& file, PresetRecord& record, FieldTexts* texts) {
  std::streambuf* data = file.rdbuf();
  if (data == nullptr) return Status::Error("nothing to read");
  for (int position = 1; position <= kPresetFileFieldCount; ++position) {
    bool tooLong = false;
    const std::optional<std::string> field = NextField(*data, tooLong);
    if (!field) {
      return Status::Error("too few fields: " + std::to_string(position - 1) + " instead of " +
                           std::to_string(kPresetFileFieldCount));
    }
    std::string_view text = *field;
    if (position == 1 && text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
    }
    if (tooLong) {
      return FieldFailure(position, text,
                          "is longer than " + std::to_string(kMaxPresetFieldBytes) + " characters");
    }
    text = Trimmed(text);
    if (texts != nullptr) (*texts)[static_cast<std::size_t>(position - 1)] = text;
    PresetElement& element = Element(record, kPresetFileOrder[position - 1]);
    if (text.empty()) {
      element = std::monostate{};
      continue;
    }
    const std::optional<PresetNumber> number = ParseNumber(text);
    if (!number) return FieldFailure(position, text, "is not a number");
    element = *number;
  }
  return Status::Ok();
}

// The first field, in file order, whose value its control cannot take: a
// switch takes 0, 1 or 2 only, a slider no number beyond 32 bits. These are
// the conversions that make the apply step fail, told here with the field
// and the text it held.
Status CheckFieldsFitTheirControls(const PresetRecord& record, const FieldTexts& texts) {
  for (int position = 1; position <= kPresetFileFieldCount; ++position) {
    const SettingId id = kPresetFileOrder[static_cast<std::size_t>(position - 1)];
    const SettingInfo& info = kSettings[id];
    const PresetElement& element = Element(record, id);
    const std::string& text = texts[static_cast<std::size_t>(position - 1)];
    if (info.kind == ControlKind::CheckBox) {
      const std::optional<std::int16_t> value = ToInt16(element);
      if (!value || !info.Holds(*value)) {
        return FieldFailure(
            position, text,
            "is not " + std::to_string(info.minimum) + ", 1 or " + std::to_string(info.maximum));
      }
    } else if (!ToInt32(element)) {
      return FieldFailure(position, text, "is beyond what a slider holds");
    }
  }
  return Status::Ok();
}

// Reads a file through its descriptor, a block at a time, and closes it.
class FileReader final : public std::streambuf {
 public:
  explicit FileReader(int fd) : fd_(fd) {}
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() override { ::close(fd_); }

  // The system's reason when a read failed, else 0.
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    ssize_t got = 0;
    do {
      got = ::read(fd_, block_, sizeof block_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      if (got < 0) error_ = errno;
      return traits_type::eof();
    }
    setg(block_, block_, block_ + got);
    return traits_type::to_int_type(block_[0]);
  }

 private:
  int fd_;
  int error_ = 0;
  char block_[4096];
};

}  // namespace

std::string PresetText(const PresetRecord& record) {
  std::string text;
  for (int position = 1; position <= kPresetFileFieldCount; ++position) {
    if (position > 1) text += ',';
    text += IntegerText(Element(record, kPresetFileOrder[position - 1]));
  }
  text += "\r\n";
  return text;
}

Status ReadPreset(std::istream& file, PresetRecord& record) {
  return ReadFields(file, record, nullptr);
}

namespace {

// Every failure to load a preset file, in every program: which file, then why.
Status NotLoaded(const std::filesystem::path& file, const Status& why) {
  return Status::Error(Status::Part::Other, "The preset " + file.string() + " was not loaded",
                       why.message());
}

Status ReadPresetFile(const std::filesystem::path& file, PresetRecord& record, FieldTexts* texts) {
  const auto failure = [&file](const std::string& reason) {
    return NotLoaded(file, Status::Error(reason));
  };
  // Opened without waiting, as a pipe would wait for a writer, and checked
  // on the descriptor itself.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure(std::strerror(errno));
  FileReader reader(fd);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return failure(std::strerror(errno));
  if (S_ISDIR(opened.st_mode)) return failure(std::strerror(EISDIR));
  if (!S_ISREG(opened.st_mode)) return failure("not a regular file");

  std::istream in(&reader);
  if (Status read = ReadFields(in, record, texts); !read) {
    return failure(reader.error() != 0 ? std::strerror(reader.error()) : read.message());
  }
  return Status::Ok();
}

}  // namespace

Status ReadPreset(const std::filesystem::path& file, PresetRecord& record) {
  return ReadPresetFile(file, record, nullptr);
}

Status LoadPreset(const std::filesystem::path& file, PresetRecord& record,
                  SettingControls& controls) {
  FieldTexts texts;
  if (Status status = ReadPresetFile(file, record, &texts); !status) return status;
  if (Status status = CheckFieldsFitTheirControls(record, texts); !status) {
    return NotLoaded(file, status);
  }
  if (Status status = ApplyPreset(record, controls); !status) return NotLoaded(file, status);
  return Status::Ok();
}

Status LoadPresetValues(const std::filesystem::path& file, SettingValues& values) {
  // The values as controls that do nothing more than hold them.
  class ValueControls final : public SettingControls {
   public:
    explicit ValueControls(SettingValues& values) : values_(values) {}
    int ControlValue(SettingId id) override { return values_[id]; }
    void SetControlValue(SettingId id, int value) override { values_[id] = value; }

   private:
    SettingValues& values_;
  } controls(values);
  PresetRecord record = StartPresetRecord();
  return LoadPreset(file, record, controls);
}

}  // namespace vorix
