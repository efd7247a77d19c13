// The stand-in's clockings: "LoginRecords" (the employee's clockings by the request's
// conditions, and the clocking post, which inserts a clocking without "ID" and updates the one
// with its "ID"), "LoginRecExtRelation" (links a clocking to an external line) and "AutoLogon"
// (the employees' preset work selections, fetched and posted).
//
// The data (simulator/data/clockings.json) keeps every row in the wire form of its reply,
// under the members "LoginRecords", "LoginRecExtRelation" and "AutoLogon". An open clocking
// stands there, and goes out, with "WorkEnd": -292275055 (UnixNullDate), as the server writes
// it; a post whose "WorkEnd" is absent or UnixNullDate leaves the clocking open. Posted rows are
// kept in the data for the life of the process, and a post is answered only after it is stored.
//
// Requests are read and replies written by the work codec's server half; rows are read from
// and written to the data with the codec's own tables (server/ApiWorkRows.h).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Clock.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/ApiWork.h"
#include "server/ApiWorkRows.h"
#include "simulator/Endpoints.h"

namespace tidora {
namespace {

constexpr std::string_view kLoginRecords = "LoginRecords";
constexpr std::string_view kExtRelations = "LoginRecExtRelation";
constexpr std::string_view kAutoLogon = "AutoLogon";

// ---- Rows of the data file -------------------------------------------------------------------

// A stored clocking is a row of the server's reply list.
constexpr const auto& kStoredClocking = kLoginServerRow;

// The item of a clocking post, laid over the stored row: only what the post carries changes.
constexpr auto kPostedClocking = WhenPresentTable(kLoginPost);

// A stored preset keeps every key the client reads; a stored link is the link post's item.
constexpr const auto& kStoredPreset = kAutoLoginReply;
constexpr const auto& kStoredRelation = kExtRelationPost;

// The array AName of the data, made when missing.
TJSONValue& Rows(TJSONValue& AData, std::string_view AName) {
  TJSONValue& rows = AData[std::string(AName)];
  if (!rows.is_array()) rows = TJSONValue::array();
  return rows;
}

template <typename TRec, typename TTable>
TRec ReadRow(const TTable& ATable, const TJSONValue& ARow) {
  if (!ARow.is_object()) throw EJsonError("a stored row is not an object");
  TRec rec;
  ReadFields(ATable, ARow, rec);
  return rec;
}

template <typename TTable, typename TRec>
TJSONValue WriteRow(const TTable& ATable, const TRec& ARec) {
  TJSONValue row = TJSONValue::object();
  WriteFields(ATable, ARec, row);
  return row;
}

// A member of a catalogue row of another domain's data (works, groups, employees), when that
// data is loaded; the clocking is stored without the name otherwise.
const TJSONValue* FindRow(const TJSONValue& AData,
                          std::string_view AList,
                          std::string_view AKey,
                          const TJSONValue& AValue) {
  const auto list = AData.find(std::string(AList));
  if (list == AData.end() || !list->is_array()) return nullptr;
  for (const TJSONValue& row : *list) {
    if (!row.is_object()) continue;
    const auto it = row.find(std::string(AKey));
    if (it != row.end() && *it == AValue) return &row;
  }
  return nullptr;
}

std::optional<std::string> TextOf(const TJSONValue* ARow, std::string_view AKey) {
  if (ARow == nullptr) return std::nullopt;
  const auto it = ARow->find(std::string(AKey));
  if (it == ARow->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The names a server joins to a clocking from its catalogue, as the work log shows them.
void JoinNames(const TJSONValue& AData, TLoginRec& ARec) {
  if (ARec.EmplID.HasValue()) {
    const TJSONValue* employee = FindRow(AData, "Employees", "EmplID", ARec.EmplID.Value());
    if (employee != nullptr) {
      std::string name = TextOf(employee, "Name").value_or(std::string());
      const std::string surname = TextOf(employee, "Surname").value_or(std::string());
      if (!surname.empty()) name += (name.empty() ? "" : " ") + surname;
      ARec.EmplName_ = name;
      std::optional<std::int32_t> sysID;
      GetNullableFromJSON(*employee, "ID", sysID);
      if (sysID) ARec.EmplSysID_ = sysID.value();
    }
  }
  if (ARec.WorkType.HasValue()) {
    if (auto name = TextOf(FindRow(AData, "WorkTypes", "ID", ARec.WorkType.Value()), "Name")) {
      ARec.WorkTypeName_ = name.value();
    }
  }
  if (ARec.WorkNo.HasValue()) {
    const TJSONValue* work = FindRow(AData, "WorkHeaders", "ID", ARec.WorkNo.Value());
    if (auto name = TextOf(work, "WorkName")) ARec.WorkName_ = name.value();
    if (auto customer = TextOf(work, "_CustomerName")) ARec.CustomerName_ = customer.value();
  }
  if (ARec.MainGroup.HasValue()) {
    if (auto name = TextOf(FindRow(AData, "WorkSubGroups", "ID", ARec.MainGroup.Value()), "Name")) {
      ARec.MainGroupName_ = name.value();
    }
  }
  if (ARec.Subgroup.HasValue()) {
    const TJSONValue* group = FindRow(AData, "WorkSubGroups", "ID", ARec.Subgroup.Value());
    if (auto name = TextOf(group, "Name")) ARec.SubgroupName_ = name.value();
    if (auto description = TextOf(group, "Description"))
      ARec.SubGroupDescription_ = description.value();
  }
}

// ---- Conditions ------------------------------------------------------------------------------

// An operator the stand-in does not apply is a bad request, not a silent match.
[[noreturn]] void UnknownOperator(std::string_view AOperator) {
  throw std::invalid_argument("Unknown SQLOperator \"" + std::string(AOperator) + "\"");
}

template <typename TValue>
bool Compare(const TValue& A, std::string_view AOperator, const TValue& B) {
  if (AOperator == "=") return A == B;
  if (AOperator == "<>" || AOperator == "!=") return A != B;
  if (AOperator == ">") return A > B;
  if (AOperator == ">=") return A >= B;
  if (AOperator == "<") return A < B;
  if (AOperator == "<=") return A <= B;
  if constexpr (std::is_same_v<TValue, std::string>) {
    if (AOperator == "like") return SqlLike(A, B);
  }
  UnknownOperator(AOperator);
}

// ACond applied to AField with SQL's rules: a field without a value matches no comparison.
// Integers compare as 64-bit numbers.
template <typename T, typename TField>
bool Matches(const TParamField<T>& ACond, const TField& AField) {
  if (!ACond.Active()) return true;
  if (!ACond.Value() || !AField.HasValue()) return false;
  if constexpr (std::is_same_v<T, std::string>) {
    return Compare(AField.Value(), ACond.Operator(), ACond.Value().value());
  } else {
    return Compare(static_cast<std::int64_t>(AField.Value()),
                   ACond.Operator(),
                   static_cast<std::int64_t>(ACond.Value().value()));
  }
}

// A clocking's end as the conditions see it: an open clocking ends on UnixNullDate.
std::int64_t UnixEnd(const TLoginRec& ARec) {
  return ARec.WorkEnd.AsUnix().value_or(UnixNullDate);
}

bool IsOpenEnd(const TDateTimeFieldRec& AEnd) {
  return !AEnd.HasValue() || AEnd.AsUnix().value() == UnixNullDate;
}

bool MatchesDate(const TParamField<std::int64_t>& ACond, std::optional<std::int64_t> AValue) {
  if (!ACond.Active()) return true;
  if (!ACond.Value() || !AValue) return false;
  return Compare(AValue.value(), ACond.Operator(), ACond.Value().value());
}

bool HasRelation(const std::vector<TTimeEntryExtRelation>& ARelations,
                 const TParamField<std::int32_t>& ACond,
                 const TLoginRec& ARec) {
  if (!ACond.Active()) return true;
  return std::any_of(ARelations.begin(), ARelations.end(), [&](const TTimeEntryExtRelation& ARel) {
    return ARec.ID.HasValue() && ARel.LoginRecID == ARec.ID.Value() &&
           Matches(ACond, TIntFieldRec(ARel.ExtRelation));
  });
}

bool MatchesClocking(const TLoginParams& AParams,
                     const TLoginRec& ARec,
                     const std::vector<TTimeEntryExtRelation>& ARelations) {
  const bool dates =
      (!AParams.DateFrom().Active() ||
       MatchesDate(AParams.GetUnixDateFrom(), ARec.WorkStart.AsUnix())) &&
      (!AParams.GetDateTo().Active() || MatchesDate(AParams.GetUnixDateTo(), UnixEnd(ARec)));
  return dates && Matches(AParams.DataAreaID, ARec.DataAreaID) &&
         Matches(AParams.EmplID, ARec.EmplID) && Matches(AParams.WorkTypeID, ARec.WorkType) &&
         Matches(AParams.WorkID, ARec.WorkNo) && Matches(AParams.LineStatus, ARec.LineStatus) &&
         HasRelation(ARelations, AParams.ExtTimeRegLineID, ARec);
}

// "GetMax": the column (by its database name, or the wire key) whose greatest value the rows
// must hold.
std::function<std::optional<std::int64_t>(const TLoginRec&)> MaxColumn(std::string AName) {
  std::transform(AName.begin(), AName.end(), AName.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  if (AName == "NR" || AName == "ID") {
    return
        [](const TLoginRec& ARec) -> std::optional<std::int64_t> { return ARec.ID.AsOptional(); };
  }
  if (AName == "ARBBYRJA" || AName == "WORKSTART") {
    return [](const TLoginRec& ARec) { return ARec.WorkStart.AsUnix(); };
  }
  throw std::invalid_argument("Unknown GetMax column \"" + AName + "\"");
}

template <typename TRec, typename TTable>
std::vector<TRec> ReadRows(const TTable& ATable, const TJSONValue& AData, std::string_view AName) {
  std::vector<TRec> rows;
  const auto list = AData.find(std::string(AName));
  if (list == AData.end() || !list->is_array()) return rows;
  rows.reserve(list->size());
  for (const TJSONValue& row : *list) rows.push_back(ReadRow<TRec>(ATable, row));
  return rows;
}

// ---- Handlers --------------------------------------------------------------------------------

// The token gate first; a request the codec cannot read, or a condition the stand-in cannot
// apply, is answered with a code 400 reply (and nothing is stored).
TSimHandler Guarded(TSimServer& AServer,
                    std::function<std::string(const TSimRequest&, const TJSONValue&)> AAnswer) {
  return [&AServer, AAnswer = std::move(AAnswer)](const TSimRequest& ARequest) -> TSimReply {
    if (std::optional<TSimReply> refused = RefuseToken(AServer, ARequest)) return refused.value();
    try {
      const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
      if (!body || !body->is_object())
        throw std::invalid_argument("The request is not a JSON object");
      return TSimReply{200, AAnswer(ARequest, body.value())};
    } catch (const std::exception& e) {
      return TSimReply{200, EncodeJSONReply(400, e.what(), 0)};
    }
  };
}

const TJSONValue& PostItems(const TApiWork& ACodec,
                            const TJSONValue& ABody,
                            std::string_view AName) {
  const TJSONValue* items = ACodec.GetPostItems(ABody, AName);
  if (items == nullptr || !items->is_array() || items->empty()) {
    throw std::invalid_argument("The post carries no \"Items\"");
  }
  return *items;
}

std::string FetchClockings(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TLoginParams params = codec.GetLoginParamsFromJSON(ARequest.Body);
  TLoginList list;
  AServer.WithData([&](const TJSONValue& AData) {
    const auto relations = ReadRows<TTimeEntryExtRelation>(kStoredRelation, AData, kExtRelations);
    for (const TLoginRec& rec : ReadRows<TLoginRec>(kStoredClocking, AData, kLoginRecords)) {
      if (MatchesClocking(params, rec, relations)) list.Add(rec);
    }
  });
  if (!params.GetMaxFieldName().empty()) {
    const auto column = MaxColumn(params.GetMaxFieldName());
    std::optional<std::int64_t> greatest;
    for (const TLoginRec& rec : list) {
      const auto value = column(rec);
      if (value && (!greatest || value.value() > greatest.value())) greatest = value;
    }
    TLoginList top;
    for (const TLoginRec& rec : list) {
      if (greatest && column(rec) == greatest) top.Add(rec);
    }
    list = std::move(top);
  }
  return codec.ConvertLoginListtoJSON(list);
}

// Every item is checked before any is stored, so a post that is refused stores nothing.
std::string PostClockings(TSimServer& AServer,
                          const TSimRequest& ARequest,
                          const TJSONValue& ABody) {
  const TApiWork codec;
  const TJSONValue& items = PostItems(codec, ABody, kLoginRecords);
  const std::optional<TSimToken> token = AServer.Tokens().Find(GetTokenFromJSON(ARequest.Body));
  const TDateTime now = Now();

  return AServer.WithData([&](TJSONValue& AData) -> std::string {
    TJSONValue& rows = Rows(AData, kLoginRecords);
    std::int32_t nextID = 1;
    for (const TJSONValue& row : rows) {
      std::optional<std::int32_t> id;
      GetNullableFromJSON(row, "ID", id);
      if (id && id.value() >= nextID) nextID = id.value() + 1;
    }

    std::vector<std::pair<std::optional<std::size_t>, TLoginRec>> changes;  // row index, clocking
    for (const TJSONValue& item : items) {
      if (!item.is_object()) throw std::invalid_argument("A clocking is not an object");
      TLoginRec posted;
      ReadFields(kPostedClocking, item, posted);

      std::optional<std::size_t> index;
      TLoginRec rec;
      bool wasOpen = true;
      if (posted.ID.HasValue()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
          if (rows[i].is_object() && rows[i].value("ID", TJSONValue()) == posted.ID.Value())
            index = i;
        }
        if (!index) return EncodeJSONReply(404, "Stemplingin finst ikki", posted.ID.Value());
        rec = ReadRow<TLoginRec>(kStoredClocking, rows[index.value()]);
        wasOpen = IsOpenEnd(rec.WorkEnd);
        ReadFields(kPostedClocking, item, rec);
      } else {
        if (!posted.EmplID.HasValue() || !posted.WorkStart.HasValue()) {
          return EncodeJSONReply(400, "Ein stempling skal hava EmplID og WorkStart", 0);
        }
        rec = posted;
        rec.ID = nextID++;
        rec.SysTimeStart = now;
      }
      if (IsOpenEnd(rec.WorkEnd)) {
        rec.WorkEnd = UnixToDateTime(UnixNullDate);
      } else if (wasOpen) {
        rec.SysTimeEnd = now;
      }
      rec.LastChange = now;
      if (token) rec.ChangedBy = token->UserID;
      JoinNames(AData, rec);
      changes.emplace_back(index, std::move(rec));
    }

    std::int32_t lastID = 0;
    for (auto& [index, rec] : changes) {
      lastID = rec.ID.Value();
      if (index) {
        rows[index.value()] = WriteRow(kStoredClocking, rec);
      } else {
        rows.push_back(WriteRow(kStoredClocking, rec));
      }
    }
    return EncodeJSONReply(200, "Stemplingin er goymd", lastID);
  });
}

std::string AnswerClockings(TSimServer& AServer,
                            const TSimRequest& ARequest,
                            const TJSONValue& ABody) {
  if (ABody.contains("Post")) return PostClockings(AServer, ARequest, ABody);
  return FetchClockings(AServer, ARequest);
}

std::string FetchRelations(TSimServer& AServer, const TJSONValue& ABody) {
  const TApiWork codec;
  TParamField<std::int32_t> loginID;
  TParamField<std::int32_t> extRelID;
  if (const TJSONValue* params = codec.GetParamsArray(ABody, kExtRelations)) {
    for (const TJSONValue& element : *params) {
      if (!element.is_object()) continue;
      GetKeyedParamFieldFromJSON(element, "LoginID", loginID);
      GetKeyedParamFieldFromJSON(element, "ExtRelID", extRelID);
    }
  }
  TJSONValue items = TJSONValue::array();
  AServer.WithData([&](const TJSONValue& AData) {
    for (const auto& rel : ReadRows<TTimeEntryExtRelation>(kStoredRelation, AData, kExtRelations)) {
      if (Matches(loginID, TIntFieldRec(rel.LoginRecID)) &&
          Matches(extRelID, TIntFieldRec(rel.ExtRelation))) {
        items.push_back(WriteRow(kStoredRelation, rel));
      }
    }
  });
  return codec.EncodeJSONResult(kExtRelations, std::move(items));
}

// One link per clocking: a new link of a linked clocking replaces the old one.
std::string PostRelations(TSimServer& AServer, const TJSONValue& ABody) {
  const TApiWork codec;
  std::vector<TTimeEntryExtRelation> posted;
  for (const TJSONValue& item : PostItems(codec, ABody, kExtRelations)) {
    if (!item.is_object() || !item.contains("LoginID") || !item.contains("ExtRelID")) {
      throw std::invalid_argument("A link needs \"LoginID\" and \"ExtRelID\"");
    }
    posted.push_back(ReadRow<TTimeEntryExtRelation>(kStoredRelation, item));
  }
  return AServer.WithData([&](TJSONValue& AData) -> std::string {
    for (const TTimeEntryExtRelation& rel : posted) {
      if (FindRow(AData, kLoginRecords, "ID", rel.LoginRecID) == nullptr) {
        return EncodeJSONReply(404, "Stemplingin finst ikki", rel.LoginRecID);
      }
    }
    TJSONValue& rows = Rows(AData, kExtRelations);
    for (const TTimeEntryExtRelation& rel : posted) {
      const auto same = std::find_if(rows.begin(), rows.end(), [&](const TJSONValue& ARow) {
        return ARow.is_object() && ARow.value("LoginID", TJSONValue()) == rel.LoginRecID;
      });
      if (same != rows.end()) {
        *same = WriteRow(kStoredRelation, rel);
      } else {
        rows.push_back(WriteRow(kStoredRelation, rel));
      }
    }
    return EncodeJSONReply(200, "Leinkjan er goymd", posted.back().LoginRecID);
  });
}

std::string AnswerRelations(TSimServer& AServer, const TJSONValue& ABody) {
  if (ABody.contains("Post")) return PostRelations(AServer, ABody);
  return FetchRelations(AServer, ABody);
}

std::string FetchPresets(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TAutoLoginParams params = codec.DecodeJsonToAutoLoginParams(ARequest.Body);
  TAutoLoginList list;
  AServer.WithData([&](const TJSONValue& AData) {
    for (const TAutoLoginRec& rec : ReadRows<TAutoLoginRec>(kStoredPreset, AData, kAutoLogon)) {
      if (Matches(params.EmplID, rec.EmplID)) list.Add(rec);
    }
  });
  return codec.ConvertAutoLoginListtoJSON(list);
}

// One preset per employee and data area: a post replaces the employee's preset.
std::string PostPresets(TSimServer& AServer, const TJSONValue& ABody) {
  const TApiWork codec;
  std::vector<TAutoLoginRec> posted;
  for (const TJSONValue& item : PostItems(codec, ABody, kAutoLogon)) {
    TAutoLoginRec rec = ReadRow<TAutoLoginRec>(kStoredPreset, item);
    if (!rec.EmplID.HasValue()) throw std::invalid_argument("A preset needs \"EmplID\"");
    rec.UpdateStatus.reset();
    posted.push_back(std::move(rec));
  }
  AServer.WithData([&](TJSONValue& AData) {
    TJSONValue& rows = Rows(AData, kAutoLogon);
    for (const TAutoLoginRec& rec : posted) {
      const auto same = std::find_if(rows.begin(), rows.end(), [&](const TJSONValue& ARow) {
        const TAutoLoginRec stored = ReadRow<TAutoLoginRec>(kStoredPreset, ARow);
        return stored.EmplID == rec.EmplID && stored.DataAreaID == rec.DataAreaID;
      });
      if (same != rows.end()) {
        *same = WriteRow(kStoredPreset, rec);
      } else {
        rows.push_back(WriteRow(kStoredPreset, rec));
      }
    }
  });
  return EncodeJSONReply(200, "Autologin er goymt", 0);
}

std::string AnswerPresets(TSimServer& AServer,
                          const TSimRequest& ARequest,
                          const TJSONValue& ABody) {
  if (ABody.contains("Post")) return PostPresets(AServer, ABody);
  return FetchPresets(AServer, ARequest);
}

}  // namespace

void RegisterClockingEndpoints(TSimServer& AServer) {
  AServer.Handle(std::string(kLoginRecords),
                 Guarded(AServer, [&AServer](const TSimRequest& R, const TJSONValue& B) {
                   return AnswerClockings(AServer, R, B);
                 }));
  AServer.Handle(std::string(kExtRelations),
                 Guarded(AServer, [&AServer](const TSimRequest&, const TJSONValue& B) {
                   return AnswerRelations(AServer, B);
                 }));
  AServer.Handle(std::string(kAutoLogon),
                 Guarded(AServer, [&AServer](const TSimRequest& R, const TJSONValue& B) {
                   return AnswerPresets(AServer, R, B);
                 }));
}

}  // namespace tidora
