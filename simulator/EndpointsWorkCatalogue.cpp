// The stand-in's work catalogue: "WorkTypes", "WorkHeaders" (paged through "LastRecord", and
// the post of a changed work), "WorkSubGroups", "WorkGroups" (worker groups, or their member
// lines when asked by "GroupID" or "EmplID") and "WorkStatus".
//
// The data (simulator/data/works.json) keeps every row in the wire form of its message, under
// the members "WorkTypes", "WorkHeaders", "WorkSubGroups", "WorkGroups", "WorkGroupLines" and
// "WorkStatus" (whose labels stand per language in "LocalLabels"). Options, which tests may
// change through WithData: "WorkCatalogueOptions": {"WorkHeadersPageSize": N (default 100),
// "WorkStatusLanguage": the label language when a request names none (default "fo")}.
//
// Requests are read and replies written by the work codec's server half; rows are read from
// the data with the codec's own tables (server/ApiWorkRows.h). A changed work is kept for the life
// of the process.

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

constexpr std::int32_t kDefaultPageSize = 100;
constexpr std::string_view kDefaultLanguage = "fo";

// ---- Rows of the data file -------------------------------------------------------------------

constexpr const auto& kStoredWorkType = kWorkTypeWriter;
constexpr const auto& kStoredWork = kWorkHeaderObject;
constexpr const auto& kStoredGroup = kSubGroupWriter;
constexpr const auto& kStoredWorkerGroup = kWorkerGroupWriter;
constexpr const auto& kStoredGroupLine = kWorkerGroupLineWriter;

// Rows are read under the data lock, into records the handler then works on alone.
template <typename TRec, typename TTable>
std::vector<TRec> ReadRows(const TJSONValue& AData,
                           std::string_view AMember,
                           const TTable& ATable) {
  std::vector<TRec> rows;
  const TJSONValue* list = FindValue(AData, AMember);
  if (list == nullptr || !list->is_array()) return rows;
  rows.reserve(list->size());
  for (const TJSONValue& item : *list) {
    TRec rec;
    ReadFields(ATable, item, rec);
    rows.push_back(std::move(rec));
  }
  return rows;
}

template <typename T>
T Option(const TJSONValue& AData, std::string_view APath, T ADefault) {
  std::optional<T> value;
  GetNullableFromJSON(AData, APath, value);
  return value.value_or(std::move(ADefault));
}

// ---- Conditions ------------------------------------------------------------------------------

// An operator the stand-in does not apply is a bad request, not a silent match.
[[noreturn]] void UnknownOperator(std::string_view AOperator) {
  throw std::invalid_argument("Unknown SQLOperator \"" + std::string(AOperator) + "\"");
}

template <typename U>
std::optional<U> AsOptional(const std::optional<U>& AValue) {
  return AValue;
}
template <typename U>
std::optional<U> AsOptional(const TOptionalField<U>& AValue) {
  return AValue.AsOptional();
}

// Integers compare as 64-bit numbers, so a 16-bit condition on a 32-bit field is exact.
template <typename U>
auto Widened(const U& AValue) {
  if constexpr (std::is_integral_v<U>) {
    return static_cast<std::int64_t>(AValue);
  } else {
    return AValue;
  }
}

// ACond applied to AField with SQL's rules: a condition on a missing value asks whether the
// field is empty; a field without a value matches no comparison.
template <typename T, typename TField>
bool Matches(const TParamField<T>& ACond, const TField& AField) {
  if (!ACond.Active()) return true;
  const auto field = AsOptional(AField);
  const std::string& op = ACond.Operator();
  if (!ACond.Value()) {
    if (op == "=") return !field.has_value();
    if (op == "<>" || op == "!=") return field.has_value();
    UnknownOperator(op);
  }
  if (!field) return false;
  const auto a = Widened(field.value());
  const auto b = Widened(ACond.Value().value());
  if (op == "=") return a == b;
  if (op == "<>" || op == "!=") return a != b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  UnknownOperator(op);
}

bool IsMember(const std::vector<TWorkerGroupLineRec>& ALines,
              std::int32_t AGroup,
              const std::string& AEmplID) {
  return std::any_of(ALines.begin(), ALines.end(), [&](const TWorkerGroupLineRec& ALine) {
    return ALine.WorkgroupID == AGroup && ALine.EmplID == AEmplID;
  });
}

// The employee's works: those of a worker group the employee is in, and those of no group.
bool ForEmployee(const TWorkHeaderParams& AParams,
                 const TWorkHeaderRec& AWork,
                 const std::vector<TWorkerGroupLineRec>& ALines) {
  if (!AParams.CategoryEmplID.Active() || !AWork.WorkGroupID.HasValue()) return true;
  return IsMember(ALines, AWork.WorkGroupID.Value(), AParams.CategoryEmplID.AsString());
}

// With the switch on, the works planned over the asked period (today when none is asked).
bool InPeriod(const TWorkHeaderParams& AParams, const TWorkHeaderRec& AWork, TDateTime AToday) {
  if (!AParams.FilterStartEndDate.AsBoolean()) return true;
  const TDateTime from = AParams.DateFrom.Active() ? AParams.DateFrom.AsDateTime() : AToday;
  const TDateTime to = AParams.DateTo.Active() ? AParams.DateTo.AsDateTime() : AToday;
  const TDateTimeFieldRec start = AWork.GetStartDate();
  const TDateTimeFieldRec end = AWork.GetEndDate();
  return (!start.HasValue() || start.Value() <= to) && (!end.HasValue() || end.Value() >= from);
}

bool MatchesWork(const TWorkHeaderParams& AParams,
                 const TWorkHeaderRec& AWork,
                 const std::vector<TWorkerGroupLineRec>& ALines,
                 TDateTime AToday) {
  return Matches(AParams.WorkTypeID, AWork.WorkType) && Matches(AParams.WorkID, AWork.ID) &&
         Matches(AParams.WorkStatus, AWork.Status) && Matches(AParams.ExtRefID, AWork.ExtRefNo) &&
         ForEmployee(AParams, AWork, ALines) && InPeriod(AParams, AWork, AToday);
}

// ---- Handlers --------------------------------------------------------------------------------

// The token gate first; a request the codec cannot read, or a condition the stand-in cannot
// apply, is answered with a code 400 reply.
TSimHandler Guarded(TSimServer& AServer, std::function<std::string(const TSimRequest&)> AAnswer) {
  return [&AServer, AAnswer = std::move(AAnswer)](const TSimRequest& ARequest) -> TSimReply {
    if (std::optional<TSimReply> refused = RefuseToken(AServer, ARequest)) return refused.value();
    try {
      return TSimReply{200, AAnswer(ARequest)};
    } catch (const std::exception& e) {
      return TSimReply{200, EncodeJSONReply(400, e.what(), 0)};
    }
  };
}

std::string AnswerWorkTypes(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TWorkTypeParams params = codec.GetWorkTypeParamsFromJSON(ARequest.Body);
  const std::vector<TWorkTypeRec> rows = AServer.WithData([](const TJSONValue& AData) {
    return ReadRows<TWorkTypeRec>(AData, "WorkTypes", kStoredWorkType);
  });
  TWorkTypeList list;
  for (const TWorkTypeRec& row : rows) {
    if (Matches(params.WorkTypeID, row.ID) && Matches(params.Status, row.Status)) list.Add(row);
  }
  return codec.ConvertWorkTypeListToJSON(list);
}

// One page of the works the conditions ask for, in ID order. "LastRecord" is the page's last
// ID while more works follow, and -1 on the last page.
std::string AnswerWorkPage(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TWorkHeaderParams params = codec.GetWorkHeaderParamsFromJSON(ARequest.Body);
  std::vector<TWorkHeaderRec> works;
  std::vector<TWorkerGroupLineRec> lines;
  std::int32_t pageSize = kDefaultPageSize;
  AServer.WithData([&](const TJSONValue& AData) {
    works = ReadRows<TWorkHeaderRec>(AData, "WorkHeaders", kStoredWork);
    lines = ReadRows<TWorkerGroupLineRec>(AData, "WorkGroupLines", kStoredGroupLine);
    pageSize = std::max(
        1,
        Option<std::int32_t>(AData, "WorkCatalogueOptions.WorkHeadersPageSize", kDefaultPageSize));
  });
  std::stable_sort(
      works.begin(),
      works.end(),
      [](const TWorkHeaderRec& A, const TWorkHeaderRec& B) { return A.ID.Value() < B.ID.Value(); });

  const TDateTime today = Now();
  TWorkHeaderList page;
  bool more = false;
  for (const TWorkHeaderRec& work : works) {
    if (!MatchesWork(params, work, lines, today)) continue;
    if (page.Count() == pageSize) {
      more = true;
      break;
    }
    page.Add(work);
  }
  const std::int32_t last = (more && !page.Empty()) ? page.Items().back().ID.Value() : -1;
  return codec.ConvertProjectHeadersToJSONArray(page, last);
}

// The post of a changed work: the work that "ID" (and a "WorkTypeID" other than 0) names
// takes every key the posted work carries, its ID excepted.
std::string AnswerWorkPost(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TWorkHeaderParams params = codec.GetWorkHeaderParamsFromJSON(ARequest.Body);
  const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  const TJSONValue* items = body ? codec.GetPostItems(body.value(), "WorkHeaders") : nullptr;
  if (!params.WorkID.Active() || items == nullptr || !items->is_array() || items->size() != 1 ||
      !items->front().is_object()) {
    return EncodeJSONReply(400, "Eitt verk og ID hess skulu sendast", 0);
  }
  const TJSONValue& posted = items->front();
  TWorkHeaderRec check;
  ReadFields(kStoredWork, posted, check);  // refuses a value of the wrong type before storing

  const std::int32_t id = params.WorkID.AsInteger();
  const std::int16_t type = params.WorkTypeID.AsSmallInt();
  const bool stored = AServer.WithData([&](TJSONValue& AData) {
    auto list = AData.find("WorkHeaders");
    if (list == AData.end() || !list->is_array()) return false;
    for (TJSONValue& work : *list) {
      TWorkHeaderRec rec;
      ReadFields(kStoredWork, work, rec);
      if (!rec.ID.HasValue() || rec.ID.Value() != id) continue;
      if (type != 0 && rec.WorkType.Value() != type) continue;
      for (const auto& [key, value] : posted.items()) {
        if (key != "ID") work[key] = value;
      }
      return true;
    }
    return false;
  });
  if (!stored) return EncodeJSONReply(404, "Verkið finst ikki", id);
  return EncodeJSONReply(200, "Verkið er goymt", id);
}

std::string AnswerWorkHeaders(TSimServer& AServer, const TSimRequest& ARequest) {
  const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  const bool isPost = body && body->is_object() && body->contains("Post");
  return isPost ? AnswerWorkPost(AServer, ARequest) : AnswerWorkPage(AServer, ARequest);
}

// Main groups (ParentGroupID 0) unless a parent group is asked for, then its sub groups.
std::string AnswerSubGroups(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TMainAndSubGroupParams params = codec.GetWorkSubGroupParamsFromJSON(ARequest.Body);
  const std::vector<TWorkSubGroupRec> rows = AServer.WithData([](const TJSONValue& AData) {
    return ReadRows<TWorkSubGroupRec>(AData, "WorkSubGroups", kStoredGroup);
  });
  TWorkSubGroupList list;
  for (const TWorkSubGroupRec& row : rows) {
    const bool parentMatches = params.ParentGroup.Active()
                                   ? Matches(params.ParentGroup, row.ParentGroupID)
                                   : row.ParentGroupID.value_or(0) == 0;
    if (Matches(params.WorkType, row.WorkType) && Matches(params.WorkNo, row.WorkNo) &&
        parentMatches) {
      list.Add(row);
    }
  }
  return codec.ConvertWorkSubGroupToJSON(list);
}

bool AsksForLines(const TSimRequest& ARequest, const TApiWork& ACodec) {
  const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  const TJSONValue* elements = body ? ACodec.GetParamsArray(body.value(), "WorkGroups") : nullptr;
  if (elements == nullptr) return false;
  return std::any_of(elements->begin(), elements->end(), [](const TJSONValue& AElement) {
    return fieldmap::Has(AElement, "GroupID") || fieldmap::Has(AElement, "EmplID");
  });
}

std::string AnswerWorkGroups(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  if (AsksForLines(ARequest, codec)) {
    const TWorkGroupLineParams params = codec.GetWorkerGroupLinesParamsFromJSON(ARequest.Body);
    const std::vector<TWorkerGroupLineRec> rows = AServer.WithData([](const TJSONValue& AData) {
      return ReadRows<TWorkerGroupLineRec>(AData, "WorkGroupLines", kStoredGroupLine);
    });
    TWorkerGroupLines lines;
    for (const TWorkerGroupLineRec& row : rows) {
      if (Matches(params.WorkGroupID, row.WorkgroupID) && Matches(params.EmplID, row.EmplID))
        lines.Add(row);
    }
    return codec.ConvertWorkerGroupLinesToJSON(lines);
  }
  const TWorkerGroupParams params = codec.GetWorkerGroupParamsFromJSON(ARequest.Body);
  const std::vector<TWorkerGroupRec> rows = AServer.WithData([](const TJSONValue& AData) {
    return ReadRows<TWorkerGroupRec>(AData, "WorkGroups", kStoredWorkerGroup);
  });
  TWorkerGroupList list;
  for (const TWorkerGroupRec& row : rows) {
    if (Matches(params.ID, row.ID)) list.Add(row);
  }
  return codec.ConvertWorkerGroupToJSON(list);
}

// Every status, labelled in the asked language (the data's default language when none is
// asked; the system name when the status has no label in that language).
std::string AnswerWorkStatus(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  const TWorkStatusListParams params = codec.GetWorkStatusParamsFromJSON(ARequest.Body);
  TWorkStatusList list;
  AServer.WithData([&](const TJSONValue& AData) {
    const std::string language =
        params.Language.Active() ? params.Language.AsString()
                                 : Option<std::string>(AData,
                                                       "WorkCatalogueOptions.WorkStatusLanguage",
                                                       std::string(kDefaultLanguage));
    const TJSONValue* rows = FindValue(AData, "WorkStatus");
    if (rows == nullptr || !rows->is_array()) return;
    for (const TJSONValue& row : *rows) {
      TWorkStatus status;
      GetNullableFromJSON(row, "ID", status.ID);
      GetNullableFromJSON(row, "SystemName", status.SystemName);
      const TJSONValue* labels = FindValue(row, "LocalLabels");
      if (labels != nullptr && labels->is_object())
        GetNullableFromJSON(*labels, language, status.Locallabel);
      if (!status.Locallabel) status.Locallabel = status.SystemName;
      list.push_back(std::move(status));
    }
  });
  return codec.ConvertWorkStatusListToJSON(list);
}

}  // namespace

void RegisterWorkCatalogueEndpoints(TSimServer& AServer) {
  AServer.Handle("WorkTypes", Guarded(AServer, [&AServer](const TSimRequest& R) {
                   return AnswerWorkTypes(AServer, R);
                 }));
  AServer.Handle("WorkHeaders", Guarded(AServer, [&AServer](const TSimRequest& R) {
                   return AnswerWorkHeaders(AServer, R);
                 }));
  AServer.Handle("WorkSubGroups", Guarded(AServer, [&AServer](const TSimRequest& R) {
                   return AnswerSubGroups(AServer, R);
                 }));
  AServer.Handle("WorkGroups", Guarded(AServer, [&AServer](const TSimRequest& R) {
                   return AnswerWorkGroups(AServer, R);
                 }));
  AServer.Handle("WorkStatus", Guarded(AServer, [&AServer](const TSimRequest& R) {
                   return AnswerWorkStatus(AServer, R);
                 }));
}

}  // namespace tidora
