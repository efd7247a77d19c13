#pragma once
// Shared value types: the optional-value field records from which every entity record is
// built, the variant reply id, the update status, the user and server connection records and
// the user message record.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/Currency.h"
#include "common/DateTime.h"

namespace tidora {

// ---- Update status -------------------------------------------------------------------------

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

std::string_view UpdateStatusName(TUpdateStatus AStatus);  // "usModified"
// Matched without regard to case, by every reader: the server is not consistent in the case
// it sends.
std::optional<TUpdateStatus> UpdateStatusFromName(std::string_view AName);

// ASCII letters compared without regard to case; for names, which are ASCII.
bool SameTextCaseBlind(std::string_view A, std::string_view B);

// ---- Variant value (reply ids) ---------------------------------------------------------------

// Empty, a 32-bit or 64-bit integer, a float, a Boolean or a string.
using TValue = std::variant<std::monostate, std::int32_t, std::int64_t, double, bool, std::string>;

inline bool IsEmpty(const TValue& AValue) {
  return std::holds_alternative<std::monostate>(AValue);
}
// The value's text: "(empty)" for an empty value, "True"/"False", decimal numbers.
std::string TValueToString(const TValue& AValue);

// ---- Field records ---------------------------------------------------------------------------
// Each wraps exactly one optional value. An empty field reads as the plain zero value where
// its type has a plain reading; making a field from a plain value always makes it present.

template <typename T>
class TOptionalField {
 public:
  using value_type = T;
  constexpr TOptionalField() = default;
  constexpr TOptionalField(const std::optional<T>& AValue) : FValue(AValue) {}        // NOLINT
  constexpr TOptionalField(std::optional<T>&& AValue) : FValue(std::move(AValue)) {}  // NOLINT
  constexpr TOptionalField(std::nullopt_t) {}                                         // NOLINT

  constexpr bool HasValue() const { return FValue.has_value(); }
  constexpr const std::optional<T>& AsOptional() const { return FValue; }
  constexpr operator std::optional<T>() const { return FValue; }  // NOLINT
  constexpr void Clear() { FValue.reset(); }

  friend constexpr bool operator==(const TOptionalField&, const TOptionalField&) = default;

 protected:
  std::optional<T> FValue;
};

class TIntFieldRec : public TOptionalField<std::int32_t> {
 public:
  using TOptionalField::TOptionalField;
  constexpr TIntFieldRec(std::int32_t AValue) { FValue = AValue; }  // NOLINT
  constexpr std::int32_t Value() const { return FValue.value_or(0); }
  // Decimal text; the empty string when empty.
  std::string ToString() const { return FValue ? std::to_string(*FValue) : std::string(); }
};

class TSmallIntFieldRec : public TOptionalField<std::int16_t> {
 public:
  using TOptionalField::TOptionalField;
  constexpr TSmallIntFieldRec(std::int16_t AValue) { FValue = AValue; }  // NOLINT
  constexpr std::int16_t Value() const { return FValue.value_or(static_cast<std::int16_t>(0)); }
};

// One character (a Unicode code point); character 0 when empty. No conversions in.
class TCharField : public TOptionalField<char32_t> {
 public:
  using TOptionalField::TOptionalField;
  constexpr char32_t Value() const { return FValue.value_or(U'\0'); }
};

class TStringFieldRec : public TOptionalField<std::string> {
 public:
  using TOptionalField::TOptionalField;
  TStringFieldRec(std::string AValue) { FValue = std::move(AValue); }    // NOLINT
  TStringFieldRec(const char* AValue) { FValue = std::string(AValue); }  // NOLINT
  const std::string& Value() const {
    static const std::string kEmpty;
    return FValue ? *FValue : kEmpty;
  }
  // True when present, also when present and empty.
  constexpr bool AsBoolean() const { return FValue.has_value(); }
};

class TCurrencyFieldRec : public TOptionalField<TCurrency> {
 public:
  using TOptionalField::TOptionalField;
  constexpr TCurrencyFieldRec(TCurrency AValue) { FValue = AValue; }  // NOLINT
  constexpr TCurrency Value() const { return FValue.value_or(TCurrency()); }
  // Each operand counts as 0 when empty; the result is always present.
  friend constexpr TCurrencyFieldRec operator+(const TCurrencyFieldRec& A,
                                               const TCurrencyFieldRec& B) {
    return TCurrencyFieldRec(A.Value() + B.Value());
  }
  friend constexpr TCurrencyFieldRec operator-(const TCurrencyFieldRec& A,
                                               const TCurrencyFieldRec& B) {
    return TCurrencyFieldRec(A.Value() - B.Value());
  }
};

class TDoubleFieldRec : public TOptionalField<double> {
 public:
  using TOptionalField::TOptionalField;
  constexpr double Value() const { return FValue.value_or(0.0); }
  friend constexpr TDoubleFieldRec operator+(const TDoubleFieldRec& A, const TDoubleFieldRec& B) {
    return TDoubleFieldRec(std::optional<double>(A.Value() + B.Value()));
  }
  friend constexpr TDoubleFieldRec operator-(const TDoubleFieldRec& A, const TDoubleFieldRec& B) {
    return TDoubleFieldRec(std::optional<double>(A.Value() - B.Value()));
  }
};

// No plain reading: only as an optional value.
class TBooleanFieldRec : public TOptionalField<bool> {
 public:
  using TOptionalField::TOptionalField;
};

// No plain reading: an optional date or optional Unix seconds.
class TDateFieldRec : public TOptionalField<TDate> {
 public:
  using TOptionalField::TOptionalField;
  std::optional<std::int64_t> AsUnix() const {
    if (!FValue) return std::nullopt;
    return DateTimeToUnix(FValue->AsDateTime());
  }
};

class TDateTimeFieldRec : public TOptionalField<TDateTime> {
 public:
  using TOptionalField::TOptionalField;
  constexpr TDateTimeFieldRec(TDateTime AValue) { FValue = AValue; }  // NOLINT
  constexpr TDateTime Value() const { return FValue.value_or(TDateTime()); }
  std::optional<std::int64_t> AsUnix() const {
    if (!FValue) return std::nullopt;
    return DateTimeToUnix(*FValue);
  }
};

// Addresses of field records inside another record (the mail decoders write through them).
using PIntFieldRec = TIntFieldRec*;
using PStringFieldRec = TStringFieldRec*;
using PSmallIntFieldRec = TSmallIntFieldRec*;
using PDateTimeFieldRec = TDateTimeFieldRec*;

// ---- Users and the server connection --------------------------------------------------------

struct TUserRec {
  std::string UserID;
  std::string Password;  // never written to a log
  std::string Name;
  std::string ClientKey;
  std::string LanguageId;
  std::int16_t DataAreaID = 0;

  // Empties UserID, Password, Name and ClientKey; LanguageId and DataAreaID stay.
  void Clear() {
    UserID.clear();
    Password.clear();
    Name.clear();
    ClientKey.clear();
  }
  friend bool operator==(const TUserRec&, const TUserRec&) = default;
};

struct TNorvaneServerInfo {
  bool Active = false;  // carried and copied; nothing sets or tests it
  std::string BaseURL;
  std::string ClientKey;
  std::string UserID;
  std::string UserPassword;
  friend bool operator==(const TNorvaneServerInfo&, const TNorvaneServerInfo&) = default;
};

// ---- User messages ---------------------------------------------------------------------------

enum class TNrvMsgType { MsgError, MsgWarning, MsgAllOk, MsgQuestion, MsgInfo };

struct TNrvMessageRec {
  std::int32_t ID = 0;
  std::string Header;
  std::string MessageText;
  TNrvMsgType MsgType = TNrvMsgType::MsgError;
  friend bool operator==(const TNrvMessageRec&, const TNrvMessageRec&) = default;
};

}  // namespace tidora
