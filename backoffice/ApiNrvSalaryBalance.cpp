// The balance, holiday and agreement messages of the salary codec; both halves.
//
// Every item is read into a record of its own: a key an item lacks is no value there, never
// the value of the item before it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvSalary.h"
#include "backoffice/Endpoints.h"
#include "backoffice/SalaryCodecSupport.h"
#include "common/Blob.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/LogMask.h"

namespace tidora {

using namespace salarycodec;

namespace {

// Turns salary balances, journal lines, holiday rows and agreements into JSON messages and back,
// for the caller's side and the server's. Constant field tables tie a JSON key to a record member
// or to a write and a read function, and the methods hand these tables to shared helpers. List
// replies go through a row reader built on such a table; required keys and row filters are set on
// it before ReadRowsOf parses, because rows are read during the parse. The Encode methods build
// conditions whose keys the Get...ParamsFromJSON methods look up by the same names.
constexpr std::string_view kRegisterHolidays = "RegisterHolidays";
constexpr std::int32_t kUnprocessable = 422;

// ---- Journal lines -----------------------------------------------------------------------------

template <TCurrency TSalaryJournalRec::*AMember>
void ReadJournalAmount(const TJSONValue& AItem, std::string_view AKey, TSalaryJournalRec& ARec) {
  // The local starts without a value, so when the read yields none the member becomes a default
  // TCurrency. "No amount" and a default amount are the same here, unlike for "Debet" and
  // "Credit".
  std::optional<TCurrency> value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.*AMember = value.value_or(TCurrency());
}
// The amount is a plain member, so it is wrapped in an optional that always holds a value. That is
// what keeps the key in the server's line even for a default amount.
template <TCurrency TSalaryJournalRec::*AMember>
void WriteJournalAmount(TJSONValue& AObject, std::string_view AKey, const TSalaryJournalRec& ARec) {
  AddNullablePair(AObject, AKey, std::optional<TCurrency>(ARec.*AMember));
}
// Dates follow the amounts: a read that yields no value ends as a default TDate, since the member
// has no way to hold "none".
template <TDate TSalaryJournalRec::*AMember>
void ReadJournalDate(const TJSONValue& AItem, std::string_view AKey, TSalaryJournalRec& ARec) {
  std::optional<TDate> value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.*AMember = value.value_or(TDate());
}
template <TDate TSalaryJournalRec::*AMember>
void WriteJournalDate(TJSONValue& AObject, std::string_view AKey, const TSalaryJournalRec& ARec) {
  AddNullablePair(AObject, AKey, std::optional<TDate>(ARec.*AMember));
}
// The optional itself goes to the setter, with no default put in its place, so a line without a
// debet stays distinct from one with a debet of zero.
void ReadDebet(const TJSONValue& AItem, std::string_view AKey, TSalaryJournalRec& ARec) {
  std::optional<TCurrency> value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.SetDebet(value);
}
// Debet() goes on as it comes, without the wrapping WriteJournalAmount does, so that a line with
// no debet can go out without the key.
void WriteDebet(TJSONValue& AObject, std::string_view AKey, const TSalaryJournalRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.Debet());
}
void ReadCredit(const TJSONValue& AItem, std::string_view AKey, TSalaryJournalRec& ARec) {
  std::optional<TCurrency> value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.SetCredit(value);
}
void WriteCredit(TJSONValue& AObject, std::string_view AKey, const TSalaryJournalRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.Credit());
}

// Every key but "Debet" and "Credit" must be there. "PaidOvertime" has the server's lower-case t.
constexpr std::string_view kJournalRequired[] = {"LineID",
                                                 "SalaryCode",
                                                 "Description",
                                                 "HourBalance",
                                                 "PaidOvertime",
                                                 "DataAreaID",
                                                 "EmplID",
                                                 "DateFrom",
                                                 "DateTo"};

// The reading half of the journal line. In a Special entry the write function comes first and the
// read function second, so the nullptr stands where kJournalResult has its writers. A key added
// here that the server must send belongs in kJournalRequired too.
constexpr auto kJournalReply = FieldTable<TSalaryJournalRec>(
    Field("LineID", &TSalaryJournalRec::LineID),
    Field("SalaryCode", &TSalaryJournalRec::SalaryCode),
    Field("Description", &TSalaryJournalRec::SalaryCodeDescription_),
    Special<TSalaryJournalRec>("Debet", nullptr, &ReadDebet),
    Special<TSalaryJournalRec>("Credit", nullptr, &ReadCredit),
    Special<TSalaryJournalRec>(
        "HourBalance", nullptr, &ReadJournalAmount<&TSalaryJournalRec::HourBalance>),
    Special<TSalaryJournalRec>(
        "PaidOvertime", nullptr, &ReadJournalAmount<&TSalaryJournalRec::PaidOverTime_>),
    Field("DataAreaID", &TSalaryJournalRec::DataAreaID),
    Field("EmplID", &TSalaryJournalRec::EmplID),
    Special<TSalaryJournalRec>("DateFrom", nullptr, &ReadJournalDate<&TSalaryJournalRec::DateFrom>),
    Special<TSalaryJournalRec>("DateTo", nullptr, &ReadJournalDate<&TSalaryJournalRec::DateTo>));

// The server's journal line: "Debet" and "Credit" when present, every other key always.
constexpr auto kJournalResult = FieldTable<TSalaryJournalRec>(
    Field("LineID", &TSalaryJournalRec::LineID),
    Field("SalaryCode", &TSalaryJournalRec::SalaryCode),
    Special<TSalaryJournalRec>("Debet", &WriteDebet, nullptr),
    Special<TSalaryJournalRec>("Credit", &WriteCredit, nullptr),
    Special<TSalaryJournalRec>(
        "HourBalance", &WriteJournalAmount<&TSalaryJournalRec::HourBalance>, nullptr),
    Field("DataAreaID", &TSalaryJournalRec::DataAreaID),
    Field("EmplID", &TSalaryJournalRec::EmplID),
    Special<TSalaryJournalRec>(
        "DateFrom", &WriteJournalDate<&TSalaryJournalRec::DateFrom>, nullptr),
    Special<TSalaryJournalRec>("DateTo", &WriteJournalDate<&TSalaryJournalRec::DateTo>, nullptr),
    Field("Description", &TSalaryJournalRec::SalaryCodeDescription_),
    Special<TSalaryJournalRec>(
        "PaidOvertime", &WriteJournalAmount<&TSalaryJournalRec::PaidOverTime_>, nullptr));

// ---- Current balance ---------------------------------------------------------------------------

// The keys are the record's field names; read and written as one table.
constexpr auto kCurrentBalance = FieldTable<TCurrentSalaryBalanceRec>(
    Field("HoursBalance", &TCurrentSalaryBalanceRec::HoursBalance),
    Field("PrimoBalance", &TCurrentSalaryBalanceRec::PrimoBalance),
    Field("BalanceBeforePaidOvertime", &TCurrentSalaryBalanceRec::BalanceBeforePaidOvertime),
    Field("UltimoBalance", &TCurrentSalaryBalanceRec::UltimoBalance),
    Field("SalaryBalance", &TCurrentSalaryBalanceRec::SalaryBalance),
    Field("WorkedAmount", &TCurrentSalaryBalanceRec::WorkedAmount),
    Field("PaydAmount", &TCurrentSalaryBalanceRec::PaydAmount),
    Field("PaidOverTime", &TCurrentSalaryBalanceRec::PaidOverTime),
    Field("WorkedHours", &TCurrentSalaryBalanceRec::WorkedHours),
    Field("AgreedHours", &TCurrentSalaryBalanceRec::AgreedHours),
    Field("HoursFactor", &TCurrentSalaryBalanceRec::HoursFactor),
    Field("PaydBonusExclFromSalary", &TCurrentSalaryBalanceRec::PaydBonusExclFromSalary),
    Field("PaydSalaryExclBonus", &TCurrentSalaryBalanceRec::PaydSalaryExclBonus),
    Field("WorkedHoursOnBaseFactor", &TCurrentSalaryBalanceRec::WorkedHoursOnBaseFactor));

// ---- Holiday rows ------------------------------------------------------------------------------

// A time of day travels as the Unix seconds of the time taken as a date-time (08:00 is
// 1899-12-30 08:00:00, -2209132800); read back whole, date part included.
template <std::optional<TTime> THolidayInfoRec::*AMember>
void ReadHolidayTime(const TJSONValue& AItem, std::string_view AKey, THolidayInfoRec& ARec) {
  // A row without the key returns here and leaves the member as it was. The record must therefore
  // start out empty, or an old time would pass for one that was read.
  if (!fieldmap::Has(AItem, AKey)) return;
  std::optional<TDateTime> value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.*AMember = TTime(value.value().Value);
}
template <std::optional<TTime> THolidayInfoRec::*AMember>
void WriteHolidayTime(TJSONValue& AObject, std::string_view AKey, const THolidayInfoRec& ARec) {
  // A row without a time writes nothing at all for the key. kHolidayResult relies on this, while
  // kHolidayPost goes through WriteRequiredHolidayTime, which throws first.
  if (const std::optional<TTime>& time = ARec.*AMember) {
    AddNullablePair(AObject, AKey, std::optional<TDateTime>(time.value().AsDateTime()));
  }
}
// The post cannot go without the row's day and its times.
template <std::optional<TTime> THolidayInfoRec::*AMember>
void WriteRequiredHolidayTime(TJSONValue& AObject,
                              std::string_view AKey,
                              const THolidayInfoRec& ARec) {
  // The check comes before the write, and the exception passes up through
  // EncodePostSalaryHolidayList: one row without its time means no post text at all, not a post
  // lacking that row.
  if (!(ARec.*AMember))
    throw EJsonError(std::string("a holiday row without \"") + std::string(AKey) + "\"");
  WriteHolidayTime<AMember>(AObject, AKey, ARec);
}
void WriteRequiredHolidayDate(TJSONValue& AObject,
                              std::string_view AKey,
                              const THolidayInfoRec& ARec) {
  if (!ARec.FDate)
    throw EJsonError(std::string("a holiday row without \"") + std::string(AKey) + "\"");
  AddNullablePair(AObject, AKey, ARec.FDate);
}

// Used in two places: for the rows of a reply in ConvertJsonToHolidaysList and for the rows of a
// post in DecodeSalaryHolidaysPost. A post made with kHolidayPost has no "SystemName",
// "HolidayType" or "LocalLabel", so those entries then find nothing to read.
constexpr auto kHolidayReply = FieldTable<THolidayInfoRec>(
    Field("LineID", &THolidayInfoRec::LineID),
    Field("Year", &THolidayInfoRec::FYear),
    Field("Date", &THolidayInfoRec::FDate),
    Special<THolidayInfoRec>("TimeFrom", nullptr, &ReadHolidayTime<&THolidayInfoRec::TimeFrom>),
    Special<THolidayInfoRec>("TimeTo", nullptr, &ReadHolidayTime<&THolidayInfoRec::TimeTo>),
    Field("SalaryDayOfWeek", &THolidayInfoRec::SalaryDayOfWeek),
    Field("HolidayID", &THolidayInfoRec::HolidayID),
    Field("SystemName", &THolidayInfoRec::SystemName_),
    Field("HolidayType", &THolidayInfoRec::HolidayType_),
    Field("LocalLabel", &THolidayInfoRec::LocalLable_));

// The post of the rows: the server's names and kind stay home.
constexpr auto kHolidayPost = FieldTable<THolidayInfoRec>(
    Field("LineID", &THolidayInfoRec::LineID),
    Field("Year", &THolidayInfoRec::FYear),
    Special<THolidayInfoRec>("Date", &WriteRequiredHolidayDate, nullptr),
    Special<THolidayInfoRec>(
        "TimeFrom", &WriteRequiredHolidayTime<&THolidayInfoRec::TimeFrom>, nullptr),
    Special<THolidayInfoRec>(
        "TimeTo", &WriteRequiredHolidayTime<&THolidayInfoRec::TimeTo>, nullptr),
    Field("SalaryDayOfWeek", &THolidayInfoRec::SalaryDayOfWeek),
    Field("HolidayID", &THolidayInfoRec::HolidayID));

// The server's row: every key, present values only.
constexpr auto kHolidayResult = FieldTable<THolidayInfoRec>(
    Field("LineID", &THolidayInfoRec::LineID),
    Field("Year", &THolidayInfoRec::FYear),
    Field("Date", &THolidayInfoRec::FDate),
    Special<THolidayInfoRec>("TimeFrom", &WriteHolidayTime<&THolidayInfoRec::TimeFrom>, nullptr),
    Special<THolidayInfoRec>("TimeTo", &WriteHolidayTime<&THolidayInfoRec::TimeTo>, nullptr),
    Field("SalaryDayOfWeek", &THolidayInfoRec::SalaryDayOfWeek),
    Field("HolidayID", &THolidayInfoRec::HolidayID),
    Field("SystemName", &THolidayInfoRec::SystemName_),
    Field("HolidayType", &THolidayInfoRec::HolidayType_),
    Field("LocalLabel", &THolidayInfoRec::LocalLable_));

// ---- Agreements --------------------------------------------------------------------------------

// The code point of a text of exactly one character; no value for invalid UTF-8 or any other
// length.
std::optional<char32_t> SingleCodePoint(std::string_view AText) {
  // An empty text has no first byte to look at, so it must leave before the line below.
  if (AText.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(AText[0]);
  std::size_t length = 0;
  char32_t code = 0;
  // The high bits of the first byte give the length of the sequence, and the mask keeps the bits
  // that belong to the character. For "é", bytes C3 A9: C3 & E0 is C0, so the length is 2 and the
  // code starts as C3 & 1F = 3.
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    // The first byte is a continuation byte (80 to BF) or is F8 or above; neither can start a
    // character.
    return std::nullopt;
  }
  // The size must match exactly. This turns down a text of several characters, such as "AB" (size
  // 2, length 1), and a sequence that is cut short, and it keeps the index in the loop below
  // within the text.
  if (AText.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(AText[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits at the low end. For "é" the code is 3 and the next byte
    // A9 gives 29 hex, so (3 << 6) | 29 hex is E9 hex, which is U+00E9.
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

// The id has a function of its own because the record takes it through Create and gives it back
// through ID(), not as a member a Field could point to. The key is checked first, so an item
// without it is reported as a missing key before its value is used.
void ReadSalaryAgreementID(const TJSONValue& AItem,
                           std::string_view AKey,
                           TSalaryAgreementRec& ARec) {
  RequireKey(AItem, AKey, endpoint::kWorkingAgreements);
  std::optional<std::int32_t> id;
  GetNullableFromJSON(AItem, AKey, id);
  ARec.Create(id.value());
}
void WriteSalaryAgreementID(TJSONValue& AObject,
                            std::string_view AKey,
                            const TSalaryAgreementRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.ID());
}
void ReadCalcUnit(const TJSONValue& AItem, std::string_view AKey, TSalaryAgreementRec& ARec) {
  GetNullableFromJSON(AItem, AKey, ARec.CalcUnit.ID);
}
void WriteCalcUnit(TJSONValue& AObject, std::string_view AKey, const TSalaryAgreementRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.CalcUnit.ID);
}
// An empty text is no factor type; a longer one is not a factor type at all.
void ReadFactorType(const TJSONValue& AItem, std::string_view AKey, TSalaryAgreementRec& ARec) {
  // The text is read into a local first, so the record changes only once the text is known to be
  // empty or exactly one character. A text such as "AB" throws and leaves FactorType as it was.
  std::optional<std::string> text;
  GetNullableFromJSON(AItem, AKey, text);
  if (!text || text->empty()) {
    ARec.FactorType.reset();
    return;
  }
  const std::optional<char32_t> code = SingleCodePoint(text.value());
  if (!code) throw EJsonError(std::string("\"") + std::string(AKey) + "\" is not one character");
  ARec.FactorType = code;
}
// The reverse of ReadFactorType: the code point goes back to UTF-8, so U+00E9 becomes the two
// bytes C3 A9. Without a factor type the key is left out, which the reader takes as no factor type
// again.
void WriteFactorType(TJSONValue& AObject, std::string_view AKey, const TSalaryAgreementRec& ARec) {
  if (ARec.FactorType) {
    std::string text;
    AppendUtf8(text, ARec.FactorType.value());
    AObject[std::string(AKey)] = std::move(text);
  }
}

// One table for both directions: ConvertJsonToSalaryAgreemList reads with it and
// ConvertSalaryAgreemListToJSON writes with it. Each Special entry therefore needs both functions,
// and renaming a key changes both sides at once.
constexpr auto kSalaryAgreement = FieldTable<TSalaryAgreementRec>(
    Special<TSalaryAgreementRec>("SalAgreementID", &WriteSalaryAgreementID, &ReadSalaryAgreementID),
    Field("Description", &TSalaryAgreementRec::Description),
    Special<TSalaryAgreementRec>("SalCalcUnit", &WriteCalcUnit, &ReadCalcUnit),
    Field("BaseSalary", &TSalaryAgreementRec::BaseSalary),
    Field("MinHours", &TSalaryAgreementRec::MinHours),
    Field("MaxHours", &TSalaryAgreementRec::MaxHours),
    Field("Seniority", &TSalaryAgreementRec::Seniority),
    Special<TSalaryAgreementRec>("FactorType", &WriteFactorType, &ReadFactorType),
    Field("UnionID", &TSalaryAgreementRec::UnionID),
    Field("UnionSalaryGroupID", &TSalaryAgreementRec::UnionSalaryGroupID));

// The id every listed work agreement holds.
constexpr std::string_view kWorkAgreementKeys[] = {"ID"};

// Also read and written as one table. Several keys differ from their members, such as
// "SalaryPeriod" and SalaryPeriodID, and the key is what travels, so its spelling,
// "HolydaySalaryPercent" included, must stay as it is.
constexpr auto kWorkAgreement = FieldTable<TWorkAgreemRec>(
    Field("ID", &TWorkAgreemRec::WorkAgreemID),
    Field("Description", &TWorkAgreemRec::Description),
    Field("SalaryAgreementID", &TWorkAgreemRec::SalaryAgreemID),
    Field("AgreedSalary", &TWorkAgreemRec::AgreedSalary),
    Field("SalaryPeriod", &TWorkAgreemRec::SalaryPeriodID),
    Field("SalAgreemShiftWorkID", &TWorkAgreemRec::SalaryAgreemIDShiftWork),
    Field("BonusID", &TWorkAgreemRec::BonusID),
    Field("HolydaySalaryPercent", &TWorkAgreemRec::HolydaySalPercent));

// ---- Parameters --------------------------------------------------------------------------------

TJSONValue BalanceConditions(const TSalaryBalanceParams& AParams) {
  // Shared by the balance request and the balance post, so the two select by the same conditions.
  // GetSalaryBalanceParamsFromJSON looks for exactly these three keys, so a new condition has to
  // be added there as well.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "EmplID", AParams.EmplId);
  AddCondition(params, "DateFrom", AParams.DateFrom);
  AddCondition(params, "DateTo", AParams.DateTo);
  return params;
}

// Serves both the request for the holiday table and the command that registers a year, so both
// name the year in the same way.
TJSONValue YearCondition(const THolidayInfoParams& AParams) {
  TJSONValue params = TJSONValue::array();
  AddPlainCondition(params, "Year", AParams.Year, AParams.Year.AsInt64());
  return params;
}

// The rows of the list AName read with ARows as AText is parsed, into AOut; the reply's status
// is dropped. False, with nothing read, for a reply that is not JSON (or past the rows' budget)
// or that AReadWhen, when given, does not take. AReply, when given, gets the reply as parsed,
// its rows left out.
template <typename TRows, typename TOut>
bool ReadRowsOf(const TApiNrvBase& ACodec,
                std::string_view AText,
                std::string_view AName,
                TRows& ARows,
                TOut& AOut,
                std::optional<TJSONValue>* AReply,
                bool (*AReadWhen)(const TJSONValue*)) {
  // The local is used only when the caller gave no AReply. The code below then works on one
  // reference in both cases.
  std::optional<TJSONValue> local;
  std::optional<TJSONValue>& parsed = AReply != nullptr ? *AReply : local;
  parsed = ParseListReply(AText, AName, ARows);
  // By now AReply already holds the parsed reply. A caller that gets false because AReadWhen
  // turned the reply down can still look at it there; if the text was not JSON, AReply has no
  // value.
  if (!parsed || (AReadWhen != nullptr && !AReadWhen(&parsed.value()))) return false;
  TResponse dropped;
  // This call hands the rows to AOut, and its exceptions are not caught here. True therefore means
  // that the read ran to its end, not that there were rows.
  ARows.ReadInto(ACodec, &parsed.value(), AName, dropped, AOut);
  return true;
}

}  // namespace

// ---- Requests ----------------------------------------------------------------------------------

std::string TApiSalary::EncodeSalaryBalanceRequest(std::string_view ATableName,
                                                   const TSalaryBalanceParams& AParams) const {
  return EncodeJSONRequest(ATableName, BalanceConditions(AParams));
}

std::string TApiSalary::EncodeSalaryBalancePost(std::string_view ATableName,
                                                const TSalaryBalanceParams& AParams) const {
  // The conditions go out with an empty array of items: this post says which balances are meant
  // and carries no records.
  return EncodeJSONPost(ATableName, BalanceConditions(AParams), TJSONValue::array());
}

std::string TApiSalary::EncodeHolidaysTableRequest(std::string_view ATableName,
                                                   const THolidayInfoParams& AParams) const {
  return EncodeJSONRequest(ATableName, YearCondition(AParams));
}

std::string TApiSalary::EncodeRegisterSalaryYear(const THolidayInfoParams& AParam) const {
  // Kept in a named local because the command takes the address of its parameters, which must stay
  // alive until the call returns.
  const TJSONValue params = YearCondition(AParam);
  return EncodeJSONCommand(kRegisterHolidays, &params);
}

std::string TApiSalary::EncodePostSalaryHolidayList(std::string_view ATableName,
                                                    const THolidayInfoParams& /*AParam: not used*/,
                                                    const THolidayInfoList& AHolidayList) const {
  // The conditions are an empty object here, not an array of conditions as in the requests. A row
  // without its date or one of its times makes ItemArray throw through kHolidayPost, and
  // DecodeSalaryHolidaysPost asks for the same three keys on the other side.
  return EncodeJSONPost(ATableName, TJSONValue::object(), ItemArray(kHolidayPost, AHolidayList));
}

std::string TApiSalary::EncodeSalaryAgreementRequest(std::string_view ATableName,
                                                     const TSalaryAgreemParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  // The key must stay the same as the one GetSalaryAgreemParamsFromJSON looks for. The work
  // agreements below use "ID" instead, so the two condition keys are not interchangeable.
  AddPlainCondition(params, "SalAgreementID", AParams.ID, AParams.ID.AsInt64());
  return EncodeJSONRequest(ATableName, std::move(params));
}

std::string TApiSalary::EncodeWorkAgreementRequest(std::string_view ATableName,
                                                   const TWorkAgreemParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  AddPlainCondition(params, "ID", AParams.WorkAgreemID, AParams.WorkAgreemID.AsInt64());
  return EncodeJSONRequest(ATableName, std::move(params));
}

// ---- Replies -----------------------------------------------------------------------------------

bool TApiSalary::ConvertJsonToSalaryBalanceJournal(std::string_view ATableName,
                                                   std::string_view AJSONValue,
                                                   TSalaryJournal& SalBalanceList,
                                                   bool (*AReadWhen)(const TJSONValue*)) const {
  auto rows = codec::ReadRowsUpToFirstFailure<TSalaryJournalRec>(kJournalReply);
  // Matters because the readers of the hours, overtime and dates turn a missing value into a
  // default. Without this check a line lacking "DateFrom" would come through with a default date
  // rather than fail.
  rows.RequireKeys(kJournalRequired, ATableName);
  // A later line of the same LineID replaces the earlier one.
  struct TByLineID {
    TSalaryJournal& Journal;
    void Append(std::vector<TSalaryJournalRec>&& ALines) {
      for (TSalaryJournalRec& line : ALines) {
        // The id is copied before the record is moved, so the key does not depend on what the move
        // leaves behind. Lines with the ids 5, 7, 5 give two entries, and 5 holds the third line.
        const std::int32_t id = line.LineID;
        Journal.insert_or_assign(id, std::move(line));
      }
    }
  } byLineID{SalBalanceList};
  // SalBalanceList is not emptied first: lines already in it stay unless the reply has a line with
  // the same id.
  return ReadRowsOf(*this, AJSONValue, ATableName, rows, byLineID, nullptr, AReadWhen);
}

TResponse TApiSalary::ConvertJSONToCurrentSalaryBalance(std::string_view ATableName,
                                                        TCurrentSalaryBalanceRec& ASalBalance,
                                                        std::string_view ASJson) const {
  TResponse result;
  auto rows = codec::ReadRowsUpToFirstFailure<TCurrentSalaryBalanceRec>(kCurrentBalance);
  const std::optional<TJSONValue> reply = ParseListReply(ASJson, ATableName, rows);
  // A text that gives no reply returns the response still empty and leaves ASalBalance untouched,
  // without an exception.
  if (!reply) return result;
  // The balance is taken only from a reply whose status is a success, so a failure reply cannot
  // overwrite the caller's record with its items.
  rows.AcceptRowsWhen(&codec::StatusIsSuccess);
  // Each item whole or not at all: a failing item leaves no mix of two items' values, and the
  // last item read before it stands.
  struct TLast {
    TCurrentSalaryBalanceRec& Balance;
    bool Read = false;  // the rows came: an error after this is the list's, not the reply's
    void Append(std::vector<TCurrentSalaryBalanceRec>&& ARows) {
      // Set before the test for emptiness, because it records that the reply got as far as its
      // rows, even when there were none. With three rows, Balance ends up as the third.
      Read = true;
      if (!ARows.empty()) Balance = ARows.back();
    }
  } last{ASalBalance};
  try {
    rows.ReadInto(*this, &reply.value(), ATableName, result, last);
  } catch (const EJsonError& e) {
    // An error before the rows arrived concerns the reply itself and goes on to the caller. One
    // after that becomes an entry with code 422 in the response, and the balance taken from the
    // rows before it is kept.
    if (!last.Read) throw;
    result.AddResponse(kUnprocessable,
                       kSalaryHeader,
                       std::string("ConvertJSONToCurrentSalaryBalance: ") + e.what());
  }
  return result;
}

bool TApiSalary::ConvertJsonToHolidaysList(std::string_view AJSONValue,
                                           THolidayInfoList& AHolidaysList,
                                           std::optional<TJSONValue>* AReply,
                                           bool (*AReadWhen)(const TJSONValue*)) const {
  auto rows = codec::ReadRowsUpToFirstFailure<THolidayInfoRec>(kHolidayReply);
  // A row's "LineID" is looked for once the row is read: a row without one ends the list there.
  struct TNumbered {
    THolidayInfoList& List;
    void Append(std::vector<THolidayInfoRec>&& ARows) {
      for (THolidayInfoRec& row : ARows) {
        // Rows already moved into the list stay there when this throws. For the ids 3, 0, none, 4
        // the list gains row 3, row 0 is passed over, the third row throws, and row 4 is not
        // reached.
        if (!row.LineID) throw codec::MissingKey(endpoint::kSalaryHolidays, "LineID");
        if (row.LineID.value() >= 1) List.push_back(std::move(row));
      }
    }
  } numbered{AHolidaysList};
  return ReadRowsOf(*this,
                    AJSONValue,
                    endpoint::kSalaryHolidays,
                    rows,
                    numbered,
                    AReply,
                    AReadWhen);
}

// The salary agreements stand under the working agreements' table name.
bool TApiSalary::ConvertJsonToSalaryAgreemList(std::string_view AJSONValue,
                                               TSalaryAgreemList& ASalaryAgreemList,
                                               std::optional<TJSONValue>* AReply) const {
  auto rows = codec::ReadRowsUpToFirstFailure<TSalaryAgreementRec>(kSalaryAgreement);
  // An id below 1 drops the row silently, whereas a missing id throws in ReadSalaryAgreementID and
  // ends the reading. The filter runs on the record once it is read, so it sees the id that Create
  // was given.
  rows.KeepRowsWhen([](const TSalaryAgreementRec& AAgreement) { return AAgreement.ID() >= 1; });
  return ReadRowsOf(*this,
                    AJSONValue,
                    endpoint::kWorkingAgreements,
                    rows,
                    ASalaryAgreemList,
                    AReply,
                    nullptr);
}

bool TApiSalary::ConvertJsonToWorkAgreemList(std::string_view AJSONValue,
                                             TWorkAgreementsList& AWorkAgreemList,
                                             std::optional<TJSONValue>* AReply) const {
  auto rows = codec::ReadRowsUpToFirstFailure<TWorkAgreemRec>(kWorkAgreement);
  // The id is a plain Field in this table, so its presence has to be asked for here; for salary
  // agreements the read function does that itself.
  rows.RequireKeys(kWorkAgreementKeys, endpoint::kWorkingAgreements);
  rows.KeepRowsWhen([](const TWorkAgreemRec& AAgreement) { return AAgreement.WorkAgreemID >= 1; });
  // No AReadWhen is given, so this method makes no test of the status its own. A caller that needs
  // it passes AReply and looks there.
  return ReadRowsOf(*this,
                    AJSONValue,
                    endpoint::kWorkingAgreements,
                    rows,
                    AWorkAgreemList,
                    AReply,
                    nullptr);
}

// ---- Server half -------------------------------------------------------------------------------

TResponse TApiSalary::ConvertCurrentSalaryBalanceToJSON(std::string_view ATableName,
                                                        const TCurrentSalaryBalanceRec& ASalBalance,
                                                        std::string& ASJson) const {
  // The single record is wrapped as a list of one item, because ConvertJSONToCurrentSalaryBalance
  // reads the balance as a list reply. ASJson is replaced, not added to.
  ASJson = EncodeJSONResult(ATableName, OneItem(ItemObject(kCurrentBalance, ASalBalance)));
  TResponse result;
  result.AddResponse(kResponseSuccess, kSalaryHeader, "");
  return result;
}

std::string TApiSalary::ConvertSalaryBalanceJournalToJSON(
    std::string_view ATableName, const TSalaryJournal& ABalanceList) const {
  TJSONValue items = TJSONValue::array();
  // The map key is not written: "LineID" comes from the record itself. Whoever fills the map must
  // keep the two equal, as ConvertJsonToSalaryBalanceJournal does, or the id would change on the
  // way.
  for (const auto& [id, line] : ABalanceList) items.push_back(ItemObject(kJournalResult, line));
  return EncodeJSONResult(ATableName, std::move(items));
}

std::string TApiSalary::ConvertSalaryHolidaysToJSON(const THolidayInfoList& AHolidaysInfo) const {
  // Uses the lenient table: a row without a date or a time still goes out, only without that key,
  // where the post of the same row would throw.
  return EncodeJSONResult(endpoint::kSalaryHolidays, ItemArray(kHolidayResult, AHolidaysInfo));
}

THolidayInfoList TApiSalary::DecodeSalaryHolidaysPost(std::string_view ARequest) const {
  const std::optional<TJSONValue> request = ParseJson(ARequest);
  // A text that is not JSON and a post without items both end as nullptr, so the one check below
  // answers for both with the same error.
  const TJSONValue* items =
      request ? GetPostItems(request.value(), endpoint::kSalaryHolidays) : nullptr;
  if (items == nullptr || !items->is_array()) {
    throw EJsonError("the post holds no \"Items\" array of \"SalaryHolidays\"");
  }
  THolidayInfoList rows;
  for (const TJSONValue& item : *items) {
    const TJSONValue& object = CheckedObject(item, endpoint::kSalaryHolidays);
    // The three keys that kHolidayPost insists on are checked before the row is read. "LineID" is
    // not among them, so a row without one is accepted here although ConvertJsonToHolidaysList
    // would stop at it.
    for (std::string_view key : {"Date", "TimeFrom", "TimeTo"}) {
      RequireKey(object, key, endpoint::kSalaryHolidays);
    }
    THolidayInfoRec row;
    // Needed because ReadHolidayTime and its like leave a member alone when its key is absent;
    // after Clear, such a member holds no value left from construction.
    row.Clear();
    ReadFields(kHolidayReply, object, row);
    // The rows gather in a local list, so an exception in a later row gives the caller nothing,
    // not the first part of the post.
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string TApiSalary::ConvertSalaryAgreemListToJSON(
    const TSalaryAgreemList& ASalAgreemList) const {
  // The table name must be the one ConvertJsonToSalaryAgreemList passes to ReadRowsOf, or the
  // reader would look for the list under another name.
  return EncodeJSONResult(endpoint::kWorkingAgreements,
                          ItemArray(kSalaryAgreement, ASalAgreemList.SalaryAgreemList()));
}

std::string TApiSalary::ConvertWorkAgreemListToJSON(
    const TWorkAgreementsList& AWorkAgreemList) const {
  return EncodeJSONResult(endpoint::kWorkingAgreements,
                          ItemArray(kWorkAgreement, AWorkAgreemList.WorkAgreemList()));
}

// The operators in the request are not read: each key has its fixed one.
TSalaryBalanceParams TApiSalary::GetSalaryBalanceParamsFromJSON(std::string_view ARequest,
                                                                std::string_view ATableName) const {
  TSalaryBalanceParams params;
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& ACondition) {
    // The debug mode is asked first so that the dump and the masking cost nothing in normal
    // running. The condition holds an employee id and comes from outside, so it goes through
    // MaskSecretsForLog before it reaches the log.
    if (FLogger && FLogger->GetDebugMode()) {
      FLogger->LogDebug(
          ClassName(),
          "GetSalaryBalanceParamsFromJSON: " + MaskSecretsForLog(DumpJson(ACondition)));
    }
    ReadFixedCondition(ACondition, "EmplID", params.EmplId);
    // The operator is fixed here, so with ">=" and "<=" the two dates bound a period that includes
    // both its first and its last day, whatever the request wrote.
    ReadFixedCondition(ACondition, "DateFrom", params.DateFrom, ">=");
    ReadFixedCondition(ACondition, "DateTo", params.DateTo, "<=");
  });
  return params;
}

THolidayInfoParams TApiSalary::GetSalaryHolidaysParamsFromJSON(std::string_view ARequest,
                                                               std::string_view ATableName) const {
  THolidayInfoParams params;
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& ACondition) {
    // No operator is passed, so the function's default applies, as it does for "EmplID" and the
    // agreement ids. A request without the condition leaves Year as the new record has it.
    ReadFixedCondition(ACondition, "Year", params.Year);
  });
  return params;
}

TSalaryAgreemParams TApiSalary::GetSalaryAgreemParamsFromJSON(std::string_view ARequest) const {
  TSalaryAgreemParams params;
  // The conditions are looked for under kSalaryAgreements, while the list of salary agreements
  // itself is written and read under kWorkingAgreements.
  ForEachParam(*this, ARequest, endpoint::kSalaryAgreements, [&](const TJSONValue& ACondition) {
    ReadFixedCondition(ACondition, "SalAgreementID", params.ID);
  });
  return params;
}

TWorkAgreemParams TApiSalary::GetWorkAgreemParamsFromJSON(std::string_view ARequest) const {
  TWorkAgreemParams params;
  // Here the conditions and the list share the name kWorkingAgreements. The key "ID" matches the
  // one EncodeWorkAgreementRequest writes.
  ForEachParam(*this, ARequest, endpoint::kWorkingAgreements, [&](const TJSONValue& ACondition) {
    ReadFixedCondition(ACondition, "ID", params.WorkAgreemID);
  });
  return params;
}

}  // namespace tidora
