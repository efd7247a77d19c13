#include "common/JsonHelper.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tidora {
namespace {

// ---- Path walking --------------------------------------------------------------------------

// Reads "[n]" at APos; false on anything that is not a plain decimal index.
bool ParseIndex(std::string_view APath, std::size_t& APos, std::size_t& AIndex) {
  // APos moves only on success, to the character after "]": for "a[12].b" with APos at 1, AIndex
  // becomes 12 and APos becomes 5.
  if (APos >= APath.size() || APath[APos] != '[') return false;
  const std::size_t close = APath.find(']', APos + 1);
  // An unclosed bracket and an empty "[]" both end here, before from_chars is given an empty
  // range.
  if (close == std::string_view::npos || close == APos + 1) return false;
  const char* first = APath.data() + APos + 1;
  const char* last = APath.data() + close;
  const auto res = std::from_chars(first, last, AIndex);
  // The digits must fill the whole space between the brackets, so "[1x]" fails. AIndex is
  // unsigned, so from_chars takes no minus sign, and an index too large for std::size_t comes back
  // as an error code.
  if (res.ec != std::errc() || res.ptr != last) return false;
  APos = close + 1;
  return true;
}

// ---- Failures ------------------------------------------------------------------------------

const char* KindName(const TJSONValue& AValue) {
  // The library gives one word, "number", for integers and floats alike, so 3.7 refused by an
  // integer reader is reported as found number.
  return AValue.type_name();
}

// The message names the path and the wanted type, never the value: a value may be a secret.
[[noreturn]] void Fail(std::string_view APath, std::string_view AWanted, const TJSONValue& AFound) {
  // A typical text is: JSON value at "Result.ID" is not a 32-bit integer (found string).
  throw EJsonError(
      fmt::format("JSON value at \"{}\" is not {} (found {})", APath, AWanted, KindName(AFound)));
}

// ---- Scalar conversions (no target touched; they throw EJsonError) ---------------------------

// An integer number (never a float: "3.0", "3.7" and "1e3" are floats to the parser) or a
// decimal integer text, inside [AMin, AMax].
std::int64_t ReadInteger(const TJSONValue& AValue,
                         std::string_view APath,
                         std::int64_t AMin,
                         std::int64_t AMax,
                         std::string_view AWanted) {
  std::int64_t result = 0;
  bool ok = false;
  // The unsigned test has to come first, because is_number_integer is also true for an unsigned
  // number, and values above the signed maximum must be caught before they are read as signed.
  if (AValue.is_number_unsigned()) {
    const auto u = AValue.get_ref<const TJSONValue::number_unsigned_t&>();
    // A number from 9223372036854775808 up has no signed 64-bit form. The cast below still runs
    // for it, but ok is false and Fail is called before the result is used.
    ok = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    result = static_cast<std::int64_t>(u);
  } else if (AValue.is_number_integer()) {
    result = AValue.get_ref<const TJSONValue::number_integer_t&>();
    ok = true;
  } else if (AValue.is_string()) {
    // Text goes through the same range test as a number, so "40000" is refused for a 16-bit target
    // just as 40000 is.
    ok = TextToInt64(AValue.get_ref<const std::string&>(), result);
  }
  // Booleans, null, floats, arrays and objects match no branch above and arrive here with ok still
  // false.
  if (!ok || result < AMin || result > AMax) Fail(APath, AWanted, AValue);
  return result;
}

// ReadInteger over the whole range of T.
template <typename T>
T ReadIntegerOf(const TJSONValue& AValue, std::string_view APath, std::string_view AWanted) {
  // The limits of T are passed as the range, so the narrowing cast cannot change the value: for 16
  // bits, 32767 passes and 32768 throws.
  return static_cast<T>(ReadInteger(AValue,
                                    APath,
                                    std::numeric_limits<T>::min(),
                                    std::numeric_limits<T>::max(),
                                    AWanted));
}

// Takes the whole text or nothing, with "." as the decimal point whatever the locale. AResult may
// already be overwritten when the answer is false ("12x" leaves 12 in it), so callers must test
// the answer first.
bool TextToDouble(std::string_view AText, double& AResult) {
  if (AText.empty()) return false;
  const char* first = AText.data();
  const char* last = AText.data() + AText.size();
  const auto res = std::from_chars(first, last, AResult);
  // from_chars also accepts "inf" and "nan" as numbers, and the isfinite test is what turns those
  // away.
  return res.ec == std::errc() && res.ptr == last && std::isfinite(AResult);
}

double ReadDouble(const TJSONValue& AValue, std::string_view APath) {
  double result = 0.0;
  bool ok = false;
  if (AValue.is_number()) {
    // An integer number is accepted too, but beyond 2^53 it goes to the nearest double:
    // 9007199254740993 becomes 9007199254740992.
    result = AValue.get<double>();
    ok = std::isfinite(result);
  } else if (AValue.is_string()) {
    ok = TextToDouble(AValue.get_ref<const std::string&>(), result);
  }
  if (!ok) Fail(APath, "a number", AValue);
  return result;
}

// Kept to four decimals from the number's own decimal digits, so 0.00015 is 0.0002 and no
// value passes through two roundings. A number with a fraction is a double by the time it is
// read, its text gone: one that more than one amount has for its double (90071992547409.93 and
// …94 have the same) is refused, as the writer refuses to send such an amount as a number,
// rather than read as one of them. An integer number and a string are read from their digits.
TCurrency ReadCurrency(const TJSONValue& AValue, std::string_view APath) {
  std::optional<TCurrency> result;
  if (AValue.is_number_integer() || AValue.is_number_unsigned()) {
    result = TCurrency::FromString(AValue.dump());
  } else if (AValue.is_number_float()) {
    const double number = AValue.get<double>();
    result = TCurrency::FromDoubleOfItsOwn(number);
    if (!result && TCurrency::FromDouble(number)) {
      Fail(APath, "an amount that a JSON number holds to 1/10,000", AValue);
    }
  } else if (AValue.is_string()) {
    const std::string& text = AValue.get_ref<const std::string&>();
    result = TCurrency::FromString(text);
    double d = 0.0;
    // An exponent form ("1.5e2") is read through its double, as a number is.
    if (!result && TextToDouble(text, d)) result = TCurrency::FromDoubleOfItsOwn(d);
  }
  if (!result) Fail(APath, "a currency value", AValue);
  return result.value();
}

// The Unix seconds of a date the readers can take back (the years 0001 to 9999); any other
// date, NaN included, is refused rather than written as a value no reader accepts.
std::int64_t WritableUnixSeconds(TDateTime AValue, std::string_view AKey) {
  // Written as a negated "inside" test because every comparison with NaN is false; testing for
  // "below or above" would let NaN through. kEndDay itself is already outside.
  if (!(AValue.Value >= kFirstDay && AValue.Value < kEndDay)) {
    throw EJsonError("the date at \"" + std::string(AKey) +
                     "\" lies outside the years 0001 to 9999");
  }
  return DateTimeToUnix(AValue);
}

// The bounds are checked on the integer before it is converted, so UnixToDateTime gets only
// seconds inside the accepted years. Seconds sent as decimal text are taken as well, through
// ReadInteger.
TDateTime ReadUnixDate(const TJSONValue& AValue, std::string_view APath) {
  return UnixToDateTime(
      ReadInteger(AValue, APath, kMinUnixSeconds, kMaxUnixSeconds, "Unix seconds of a date"));
}

// The wire numbers are spelled out instead of cast, so they do not depend on the numeric values of
// the enum, and a number such as 4 gives nullopt rather than an invalid status.
std::optional<TUpdateStatus> UpdateStatusFromOrdinal(std::int64_t AOrdinal) {
  switch (AOrdinal) {
    case 0:
      return TUpdateStatus::usUnmodified;
    case 1:
      return TUpdateStatus::usModified;
    case 2:
      return TUpdateStatus::usInserted;
    case 3:
      return TUpdateStatus::usDeleted;
    default:
      return std::nullopt;
  }
}

// Accepts a status name, its ordinal as text or its ordinal as a number, while AddUpdateStatusPair
// writes only the name.
TUpdateStatus ReadUpdateStatus(const TJSONValue& AValue, std::string_view APath) {
  std::optional<TUpdateStatus> result;
  std::int64_t ordinal = 0;
  if (AValue.is_string()) {
    const std::string& text = AValue.get_ref<const std::string&>();
    // The name is tried before the number, so "2" becomes usInserted only after it has failed as a
    // name.
    result = UpdateStatusFromName(text);
    if (!result && TextToInt64(text, ordinal)) result = UpdateStatusFromOrdinal(ordinal);
  } else if (AValue.is_number_integer() || AValue.is_number_unsigned()) {
    // A number outside 0 to 3 already throws inside ReadInteger; a float or null reaches the
    // failure below.
    result = UpdateStatusFromOrdinal(ReadInteger(AValue, APath, 0, 3, "an update status"));
  }
  if (!result) Fail(APath, "an update status", AValue);
  return result.value();
}

// Gives a string target the text of a number. A float drops a zero fraction, so 3.0 gives "3" and
// 2.50 gives "2.5".
std::string NumberText(const TJSONValue& AValue) {
  if (AValue.is_number_float()) {
    // Shortest text that reads back as the same double; never in the locale's format.
    char buf[64];
    // 64 characters are ample, as the shortest form of a double needs at most 24, so the error
    // code is not tested.
    const auto res = std::to_chars(buf, buf + sizeof buf, AValue.get<double>());
    return std::string(buf, res.ptr);
  }
  return AValue.dump();
}

// The common shape of every path reader: nothing found empties the target; a value that
// does not convert throws and leaves the target as it was. nlohmann's own exceptions (none
// is expected past the kind checks) still surface as EJsonError.
template <typename T, typename TConvert>
void ReadAt(const TJSONValue& AValue,
            std::string_view APath,
            std::optional<T>& ATarget,
            TConvert AConvert) {
  // A JSON null at the path counts as found and goes to the converter. Only the string converter
  // accepts it; the others throw, so null and a missing member are not interchangeable.
  const TJSONValue* found = FindValue(AValue, APath);
  if (found == nullptr) {
    ATarget.reset();
    return;
  }
  try {
    // The assignment happens after AConvert has returned, which is what keeps the old target when
    // the conversion throws.
    ATarget = AConvert(*found);
  } catch (const nlohmann::ordered_json::exception& e) {
    throw EJsonError(fmt::format("JSON value at \"{}\": {}", APath, e.what()));
  }
}

// Returns the member to assign to, creating it if needed; an existing key is overwritten, not
// doubled. Assign through the reference at once, since adding another member can move the stored
// elements.
TJSONValue& Slot(TJSONValue& AObject, std::string_view AKey) {
  if (!AObject.is_object() && !AObject.is_null()) {
    throw EJsonError(fmt::format("cannot add \"{}\" to a JSON {}", AKey, KindName(AObject)));
  }
  // Indexing a null with a key turns it into an object, so a caller can start from a default-made
  // value.
  return AObject[std::string(AKey)];
}

}  // namespace

// ---- Path lookup -----------------------------------------------------------------------------

const TJSONValue* FindValue(const TJSONValue& AValue, std::string_view APath) {
  // The result points into AValue, so it is valid only while that value lives and is not changed.
  // An empty path skips the loop and returns AValue itself.
  const TJSONValue* current = &AValue;
  std::size_t pos = 0;
  // True at the start and after a dot, where a name may begin; false after a name or an index,
  // where only ".", "[" or the end may follow.
  bool expectName = true;
  while (pos < APath.size()) {
    if (APath[pos] == '[') {
      std::size_t index = 0;
      if (!ParseIndex(APath, pos, index)) return nullptr;
      // The kind is tested before the size because an object has a size too, and indexing by
      // position is for arrays.
      if (!current->is_array() || index >= current->size()) return nullptr;
      current = &(*current)[index];
      // Another index may follow directly, so "a[0][1]" walks into nested arrays.
      expectName = false;
      continue;
    }
    if (APath[pos] == '.') {
      if (expectName) return nullptr;  // "a..b" or a leading "."
      ++pos;
      expectName = true;
      // A trailing dot, as in "a.", promises a name that never comes.
      if (pos == APath.size()) return nullptr;
      continue;
    }
    if (!expectName) return nullptr;  // "a[0]b"
    // A name runs to the next dot or bracket, so a member whose own name contains either cannot be
    // reached. In "Items[2].ID" the first name is "Items" and pos stops on the bracket.
    const std::size_t end = APath.find_first_of(".[", pos);
    const std::string_view name =
        APath.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // A step by name into an array, a scalar or null means not found, not an error.
    if (!current->is_object()) return nullptr;
    const auto it = current->find(name);
    if (it == current->end()) return nullptr;
    current = &*it;
    // The name has at least one character here, as dots and brackets were handled above, so each
    // turn of the loop moves forward.
    pos += name.size();
    expectName = false;
  }
  return current;
}

// ---- Pair writers ----------------------------------------------------------------------------

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::string>& AValue) {
  // An empty string is a value and is written as ""; only an empty optional leaves the key out.
  // Slot is not reached then, so a null AObject stays null.
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value();
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::int32_t>& AValue) {
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value();
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::int16_t>& AValue) {
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value();
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::int64_t>& AValue) {
  // Stored as an integer at full width, never through double, so ids above 2^53 keep their last
  // digits.
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value();
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TCurrency>& AValue) {
  if (!AValue.has_value()) return;
  const TCurrency value = AValue.value();
  // A whole amount goes as an integer number, which is exact for every amount; any other as
  // the double nearest to it, whose shortest text is the amount's own decimal text.
  if (value.Scaled() % TCurrency::kScale == 0) {
    Slot(AObject, AKey) = value.Scaled() / TCurrency::kScale;
  } else {
    const double number = value.ToDouble();
    // Past 2^39 the nearest double may be another amount's too (or none that fits): refused
    // here, as the reader refuses such a number, rather than sent as a value that the other side
    // cannot tell from its neighbour.
    if (TCurrency::FromDoubleOfItsOwn(number) != value) {
      throw EJsonError("the amount " + value.ToString() + " at \"" + std::string(AKey) +
                       "\" has no exact JSON number");
    }
    Slot(AObject, AKey) = number;
  }
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<double>& AValue) {
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value();
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TTime>& AValue) {
  // The fraction of a day goes out unconverted, so 0.75 stands for 18:00.
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value().Value;
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TDate>& AValue) {
  // The right side of an assignment is evaluated before the left since C++17, so a date out of
  // range throws before Slot creates the member.
  if (AValue.has_value())
    Slot(AObject, AKey) = WritableUnixSeconds(AValue.value().AsDateTime(), AKey);
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TDateTime>& AValue) {
  if (AValue.has_value()) Slot(AObject, AKey) = WritableUnixSeconds(AValue.value(), AKey);
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<bool>& AValue) {
  if (AValue.has_value()) Slot(AObject, AKey) = AValue.value();
}

void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TUpdateStatus>& AValue) {
  // Shares the writer of the plain status, so both forms send the same name.
  if (AValue.has_value()) AddUpdateStatusPair(AObject, AKey, AValue.value());
}

// This overload and the record overloads below hand over the record's optional, so an empty record
// adds no key, and the checks on amounts and dates apply to records too.
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TIntFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TSmallIntFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TStringFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TCurrencyFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TDoubleFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TBooleanFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TDateFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TDateTimeFieldRec& AValue) {
  AddNullablePair(AObject, AKey, AValue.AsOptional());
}

// Writes the key for every status, usUnmodified included; only the optional form can leave it out.
void AddUpdateStatusPair(TJSONValue& AObject, std::string_view AKey, TUpdateStatus AValue) {
  Slot(AObject, AKey) = std::string(UpdateStatusName(AValue));
}

// Slot is called only inside a matching branch, so a double, a Boolean or an empty value adds no
// key and raises no error, even when AObject is not an object.
void AddValuePair(TJSONValue& AObject, std::string_view AKey, const TValue& AValue) {
  if (const auto* i32 = std::get_if<std::int32_t>(&AValue)) {
    Slot(AObject, AKey) = *i32;
  } else if (const auto* i64 = std::get_if<std::int64_t>(&AValue)) {
    Slot(AObject, AKey) = *i64;  // whole, never squeezed into 32 bits
  } else if (const auto* text = std::get_if<std::string>(&AValue)) {
    Slot(AObject, AKey) = *text;
  }
}

// The answer must be tested before AResult is used: "12x" stores 12 and returns false, while a
// number too large for 64 bits leaves AResult as it was.
bool TextToInt64(std::string_view AText, std::int64_t& AResult) {
  if (AText.empty()) return false;
  const char* first = AText.data();
  const char* last = AText.data() + AText.size();
  const auto res = std::from_chars(first, last, AResult);
  return res.ec == std::errc() && res.ptr == last;
}

// ---- Path readers ----------------------------------------------------------------------------

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::string>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) -> std::string {
    if (v.is_string()) return v.get_ref<const std::string&>();
    // Null gives a present but empty string, whereas a missing member gives an empty optional.
    if (v.is_null()) return std::string();
    if (v.is_number()) return NumberText(v);
    // Fail does not return, so the lambda needs no return statement after it.
    Fail(APath, "a string", v);
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::int32_t>& ATarget) {
  // 42 and "42" both give 42; 2147483648, 42.0 and null throw.
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) {
    return ReadIntegerOf<std::int32_t>(v, APath, "a 32-bit integer");
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::int16_t>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) {
    return ReadIntegerOf<std::int16_t>(v, APath, "a 16-bit integer");
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::int64_t>& ATarget) {
  // The limits are those of ReadInteger's own result, so here the only integer number refused is
  // an unsigned one above the signed maximum.
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) {
    return ReadIntegerOf<std::int64_t>(v, APath, "a 64-bit integer");
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TCurrency>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) { return ReadCurrency(v, APath); });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<double>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) { return ReadDouble(v, APath); });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TTime>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) {
    // Text is not accepted here, unlike in the integer and double readers; an integer such as 0
    // is, and means midnight.
    if (!v.is_number()) Fail(APath, "a time of day", v);
    const double fraction = v.get<double>();
    if (!std::isfinite(fraction)) Fail(APath, "a time of day", v);
    return TTime(fraction);
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TDate>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) {
    return TDate(ReadUnixDate(v, APath));
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TDateTime>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) { return ReadUnixDate(v, APath); });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<bool>& ATarget) {
  // Numbers are refused, so 0 and 1 are not read as Booleans, and text must match one of the four
  // spellings exactly: "TRUE" throws.
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) -> bool {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) {
      // The texts the query conditions write for a Boolean, and JSON's own spelling.
      const std::string& text = v.get_ref<const std::string&>();
      if (text == "True" || text == "true") return true;
      if (text == "False" || text == "false") return false;
    }
    Fail(APath, "a Boolean", v);
  });
}

void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TUpdateStatus>& ATarget) {
  ReadAt(AValue, APath, ATarget, [&](const TJSONValue& v) { return ReadUpdateStatus(v, APath); });
}

namespace {
template <typename TRec>
void ReadRecord(const TJSONValue& AValue, std::string_view APath, TRec& ATarget) {
  std::optional<typename TRec::value_type> value;
  GetNullableFromJSON(AValue, APath, value);
  // Moved: a mail body may be tens of megabytes, and the reply's tree still holds its own.
  ATarget = TRec(std::move(value));
}
}  // namespace

// The record readers share ReadRecord, so each follows the rules of the optional reader of its
// value type.
void GetNullableFromJSON(const TJSONValue& AValue, std::string_view APath, TIntFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TSmallIntFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TStringFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TCurrencyFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TDoubleFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TBooleanFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue, std::string_view APath, TDateFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TDateTimeFieldRec& ATarget) {
  ReadRecord(AValue, APath, ATarget);
}

TUpdateStatus GetUpdateStatusFromJSON(const TJSONValue& AValue, std::string_view APath) {
  // An unknown name fails like the optional reader: no caller can act on a fifth state.
  std::optional<TUpdateStatus> status;
  GetNullableFromJSON(AValue, APath, status);
  // Only a missing member takes the default; a null or an unreadable value has already thrown
  // above.
  return status.value_or(TUpdateStatus::usUnmodified);
}

// ---- Variant values --------------------------------------------------------------------------

TJSONValue TValueToJSON(const TValue& AValue) {
  // One overload for each kind lets std::visit pick an exact match. Without the bool one, true
  // would be promoted to an integer and sent as 1.
  struct Visitor {
    // The empty value becomes ordinary text, so JSONToTValue reads it back as a string, not as an
    // empty value.
    TJSONValue operator()(std::monostate) const { return TValueToString(TValue()); }
    TJSONValue operator()(std::int32_t v) const { return v; }
    TJSONValue operator()(std::int64_t v) const { return v; }
    TJSONValue operator()(double v) const {
      if (!std::isfinite(v)) return TValueToString(TValue(v));  // JSON has no NaN
      return v;
    }
    TJSONValue operator()(bool v) const { return v; }
    TJSONValue operator()(const std::string& v) const { return v; }
  };
  return std::visit(Visitor{}, AValue);
}

TValue JSONToTValue(const TJSONValue* AValue) {
  // Accepting a pointer lets a FindValue result be passed straight in, with a missing member
  // giving an empty value.
  if (AValue == nullptr) return TValue();
  const TJSONValue& v = *AValue;
  if (v.is_number_integer()) {
    const auto i = v.get_ref<const TJSONValue::number_integer_t&>();
    // The kind depends on size alone: 2147483647 comes back as 32 bits and 2147483648 as 64, so
    // code that tests only for the 32-bit kind misses large ids.
    if (i >= std::numeric_limits<std::int32_t>::min() &&
        i <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(i);
    }
    return static_cast<std::int64_t>(i);  // a large negative id stays whole too
  }
  if (v.is_number_unsigned()) {
    const auto u = v.get_ref<const TJSONValue::number_unsigned_t&>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return static_cast<std::int32_t>(u);
    }
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(u);
    }
    return static_cast<double>(u);  // beyond every integer kind the variant has
  }
  // A whole float such as 3.0 stays a double and is not turned into an integer.
  if (v.is_number_float()) return v.get<double>();
  if (v.is_string()) return v.get_ref<const std::string&>();
  if (v.is_boolean()) return v.get<bool>();
  return TValue();
}

}  // namespace tidora
