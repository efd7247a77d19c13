#include "app/ProcessLogin.h"

#include <memory>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/FieldAttributes.h"
#include "common/FieldMap.h"
#include "common/Logger.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "facade/ProcessNrvMain.h"
#include "server/ApiWorkRows.h"
#include "server/Endpoints.h"

namespace tidora {

namespace {

std::string TokenUserID(INrvProcessMain& ANrvProcess) {
  return ANrvProcess.GetAccesToken().GetUser().UserID;
}

// The success test of the clocking fetches: the last entry's code below 300; a reply without
// an entry reads 902.
bool LastEntrySucceeded(TResponse& AResponse) {
  TResponseRec last;
  AResponse.GetLastResponseRec(last);
  return last.IsSuccess();
}

// The envelope's entry for a "Result" whose list AListName is there and empty (a reply that
// is not JSON reads "Empty Array" too, but under another header).
bool IsEmptyList(const TResponse& AResponse, std::string_view AListName) {
  const TResponse::TResponseList& entries = AResponse.GetEntries();
  if (entries.empty()) return false;
  const TResponse::TIntResponseRec& last = entries.back();
  return last.ResponseCode == 400 && last.MsgHeader == AListName &&
         last.ResponseMessage == "Empty Array";
}

// The only reply that says the employee has no open clocking.
bool IsEmptyLoginList(const TResponse& AResponse) {
  return IsEmptyList(AResponse, endpoint::kLoginRecords);
}

// What a list fetch came to. ARows: rows came that the fetch's own test would take.
TListOutcome ListOutcome(const INrvProcessMain& ANrvProcess,
                         TResponse& AResponse,
                         std::string_view AListName,
                         bool ARows) {
  const long status = ANrvProcess.LastHttpStatus();
  if (status == 0) return TListOutcome::NoServer;
  // The connector hands on its fixed 503 for a 500; the status still tells that a server
  // answered. A proxy's page or a wrong path is no list, whatever its body holds.
  if (status >= 300) return TListOutcome::ServerError;
  if (ARows) return TListOutcome::Filled;
  if (IsEmptyList(AResponse, AListName) || LastEntrySucceeded(AResponse))
    return TListOutcome::Empty;
  // A reply code of 300 or more, a reply that cannot be read, a token refused again, or rows
  // none of which could be read.
  return TListOutcome::ServerError;
}

TLoginParams MakeLoginParams() {
  TLoginParams params;
  params.Clear();
  return params;
}

}  // namespace

void ClearLoginRecAndNames(TLoginRec& ARec) {
  // A fresh record: Clear would keep the names it carries over.
  ARec = TLoginRec();
}

TProcessLogin::TProcessLogin(ISettingsPtr ASettings, const INrvProcessMainPtr& /*AProcessNrv*/)
    : FSettings(std::move(ASettings)) {}

TListOutcome TProcessLogin::GetLoginRecords(INrvProcessMain& ANrvProcess,
                                            const std::string& AUserID,
                                            TDate ADateFrom,
                                            TDate ADateTo,
                                            TWorkLogTable& ADataSet) {
  FMessage.clear();
  TLoginList list;
  TLoginParams params = MakeLoginParams();
  params.SetDateFrom(ADateFrom, ">=");
  params.SetDateTo(ADateTo, "<=");
  params.EmplID.SetValue(AUserID, "=");
  TResponse response = ANrvProcess.FetchWorkLog(params, list);
  // Rows are decoded only from a reply the server answered with success, so rows that came
  // are shown even when a note that another row could not be read ends the reply.
  const TListOutcome outcome =
      ListOutcome(ANrvProcess, response, endpoint::kLoginRecords, !list.Empty());
  if (outcome != TListOutcome::Filled) return outcome;
  for (const TLoginRec& rec : list) {
    TWorkLogRow row;
    row.NR = rec.ID;
    row.AARFONR = rec.EmplID;
    if (rec.WorkType.HasValue()) row.BSLAVARNR = rec.WorkType.Value();
    row.CNYBYNR = rec.WorkNo;
    row.WORKNAME = rec.WorkName_;
    row.DSLAVARNR = rec.MainGroup;
    row.MAINGROUPNAME = rec.MainGroupName_;
    row.ESJARNR = rec.Subgroup;
    row.SUBGROUPNAME = rec.SubgroupName_;
    row.FVIDMERKINGAR = rec.Remarks;
    row.ARBBYRJA = rec.WorkStart;
    row.ARBENDA = rec.WorkEnd;
    row.SYSBYRJA = rec.SysTimeStart;
    row.SYSENDA = rec.SysTimeEnd;
    row.LINESTATUS = rec.LineStatus;
    ADataSet.Post(std::move(row));
  }
  return outcome;
}

TOpenLoginState TProcessLogin::ReadOpenLoginRecs(INrvProcessMain& ANrvProcess, TLoginList& AList) {
  // Clockings that have a start and whose end is the server's empty date.
  TLoginParams params = MakeLoginParams();
  params.SetUnixDateFrom(UnixNullDate + 1, ">");
  params.SetUnixDateTo(UnixNullDate, "=");
  params.EmplID.SetValue(TokenUserID(ANrvProcess), "=");
  TResponse response = ANrvProcess.FetchWorkLog(params, AList);
  // A proxy's page or a wrong path says nothing of the clockings, whatever its body holds.
  if (ANrvProcess.LastHttpStatus() >= 300) return TOpenLoginState::Unknown;
  if (IsEmptyLoginList(response)) return TOpenLoginState::None;
  // A success whose rows all failed to decode lists nothing, yet says there is something.
  if (!LastEntrySucceeded(response) || AList.Empty()) return TOpenLoginState::Unknown;
  return TOpenLoginState::Open;
}

TOpenLoginState TProcessLogin::GetOpenLoginRec(INrvProcessMain& ANrvProcess, TLoginRec& AResult) {
  ClearLoginRecAndNames(FLoginRec);
  TLoginList list;
  const TOpenLoginState state = ReadOpenLoginRecs(ANrvProcess, list);
  // What the server holds is known now, whatever an earlier post left in doubt.
  if (state != TOpenLoginState::Unknown) FUnsettledNew.reset();
  if (state != TOpenLoginState::Open) return state;
  for (const TLoginRec& rec : list) AResult = rec;
  FLoginRec = AResult;
  return TOpenLoginState::Open;
}

bool TProcessLogin::GetLastLoginRec(INrvProcessMain& ANrvProcess,
                                    const std::string& AUserID,
                                    TLoginRec& AResult) {
  FMessage.clear();
  TLoginParams params = MakeLoginParams();
  std::string column;
  GetRecordFieldDbName(&params.Fields.WorkStart, params.Fields, column);
  params.SetGetMax(column);
  params.EmplID.SetValue(AUserID, "=");
  TLoginList list;
  TResponse response = ANrvProcess.FetchWorkLog(params, list);
  if (!LastEntrySucceeded(response)) return false;
  AResult = list.GetLastRec();
  FLoginRec = AResult;
  return true;
}

TListOutcome TProcessLogin::FetchWorkTypes(INrvProcessMain& ANrvProcess, TWorkTypeTable& ADataSet) {
  FMessage.clear();
  TWorkTypeList list;
  TWorkTypeParams params;
  params.Clear();
  params.Status.SetValue(std::int16_t{1}, "=");
  TResponse response = ANrvProcess.FetchWorkTypes(params, list);
  const TListOutcome outcome =
      ListOutcome(ANrvProcess, response, endpoint::kWorkTypes, !list.Empty());
  if (outcome != TListOutcome::Filled) return outcome;
  for (const TWorkTypeRec& rec : list) {
    TWorkTypeRow row{rec.ID, rec.Name, rec.Status, rec.DataAreaID};
    // The ID is the table's unique key. One bad row must not cost the employee the whole
    // list, so a repeated ID keeps the first row, as the other tables skip a failing row.
    if (!ADataSet.Post(std::move(row))) {
      TLoggerFactory().GetLogger()->LogError(
          kSender,
          fmt::format("FetchWorkTypes: work type {} came more than once; the first is kept",
                      rec.ID ? std::to_string(rec.ID.value()) : std::string("(empty)")));
    }
  }
  return outcome;
}

TListOutcome TProcessLogin::FetchWorkHeaders(INrvProcessMain& ANrvProcess,
                                             std::int16_t AWorkType,
                                             TWorkNoTable& ADataSet) {
  FMessage.clear();
  INrvMessagesPtr messages = std::make_shared<TNrvMessages>();
  TWorkHeaderList list;
  TWorkHeaderParams params;
  params.Clear();
  params.WorkTypeID.SetValue(AWorkType, "=");
  params.WorkStatus.SetValue(10, "=");
  params.CategoryEmplID.SetValue(TokenUserID(ANrvProcess), "=");
  params.FilterStartEndDate.SetValue(true, "=");
  TResponse response = ANrvProcess.FetchWorkHeaders(messages, params, list);
  // Exactly 200: a 208 reply copies nothing.
  const bool copied = response.GetResponseCode() == kResponseSuccess && !list.Empty();
  const TListOutcome outcome = ListOutcome(ANrvProcess, response, endpoint::kWorkHeaders, copied);
  if (outcome != TListOutcome::Filled) return outcome;
  for (const TWorkHeaderRec& rec : list) {
    TWorkNoRow row;
    row.WorkType = rec.WorkType;
    row.ID = rec.ID;
    row.Name = rec.Name;
    row.Description = rec.Description;
    row.DateCreated = rec.DateCreated();
    row.DateStart = rec.GetStartDate();
    row.DateEnd = rec.GetEndDate();
    row.CustomerID = rec.CustomerID;
    row.CUSTACCOUNTNO = rec.CustAccountNo_;
    row.CustomerName = rec.CustomerName_;
    row.CreatedBy = rec.CreatedBy;
    row.Status = rec.Status;
    row.DataAreaID = rec.DataAreaID;
    ADataSet.Post(std::move(row));
  }
  return outcome;
}

TListOutcome TProcessLogin::FetchWorkMainAndSubGroup(INrvProcessMain& ANrvProcess,
                                                     const TMainAndSubGroupParams& AParams,
                                                     TWorkGroupTable& ADataSet) {
  FMessage.clear();
  ADataSet.EmptyDataSet();
  TWorkSubGroupList list;
  TResponse response = ANrvProcess.FetchWorkSubGroups(AParams, list);
  const TListOutcome outcome =
      ListOutcome(ANrvProcess, response, endpoint::kWorkSubGroups, !list.Empty());
  if (outcome != TListOutcome::Filled) return outcome;
  for (const TWorkSubGroupRec& rec : list) {
    TWorkGroupRow row;
    row.WORKTYPE = rec.WorkType;
    row.WORKNO = rec.WorkNo;
    row.GROUPID = rec.ID;
    row.PARENTGROUP = rec.ParentGroupID;
    row.NAME = rec.Name;
    row.DESCRIPTION = rec.Description;
    ADataSet.Post(std::move(row));
  }
  return outcome;
}

void TProcessLogin::FetchWorkCategories(INrvProcessMain& ANrvProcess,
                                        const TWorkerGroupParams& /*AParams*/,
                                        TWorkerGroupList& AWorkCategory) {
  ANrvProcess.FetchWorkCategories(AWorkCategory);
}

bool TProcessLogin::FetchAutoLogin(INrvProcessMain& ANrvProcess, TAutoLoginRec& AAutoLoginRec) {
  TAutoLoginParams params;
  params.EmplID.SetValue(TokenUserID(ANrvProcess), "=");
  TAutoLoginList list;
  ANrvProcess.FetchAutoLogin(params, list);  // the reply's entries are not looked at
  if (list.Empty()) return false;
  AAutoLoginRec = list.Items().front();
  return true;
}

namespace {

// A clocking as its post writes it (the post's own table, so every field it sets counts and
// the start counts to the second, as the wire carries it), without its "ID"; an open end is
// no end.
TJSONValue PostedForm(const TLoginRec& ARec) {
  TJSONValue item = TJSONValue::object();
  WriteFields(kLoginPost, ARec, item);
  item.erase("ID");
  const auto end = item.find("WorkEnd");
  if (end != item.end() && *end == UnixNullDate) item.erase(end);
  return item;
}

// The server may fill in the company of a clocking posted without one; it is not the
// employee's choice.
bool ServerMayFill(const std::string& AKey) {
  return AKey == "DataAreaID";
}

}  // namespace

TProcessLogin::TRowFit TProcessLogin::FitOfRow(const TLoginRec& AStored, const TLoginRec& ANew) {
  const TJSONValue stored = PostedForm(AStored);
  const TJSONValue posted = PostedForm(ANew);
  // A value the row holds and the post leaves out stays on the row whatever is posted over it.
  for (const auto& [key, value] : stored.items())
    if (!posted.contains(key) && !ServerMayFill(key)) return TRowFit::Cannot;
  for (const auto& [key, value] : posted.items()) {
    const auto it = stored.find(key);
    if (it == stored.end() || *it != value) return TRowFit::Other;
  }
  return TRowFit::Same;
}

bool TProcessLogin::IsUnsettledRow(const TLoginRec& AStored) const {
  const TLoginRec& unsettled = FUnsettledNew.value();
  // Once the row is known, by its "ID", which an update keeps; before, by what only the post
  // of unknown outcome can have made: this employee's clocking starting that second.
  if (unsettled.ID.HasValue()) return AStored.ID.AsOptional() == unsettled.ID.AsOptional();
  const TJSONValue stored = PostedForm(AStored);
  const TJSONValue posted = PostedForm(unsettled);
  const auto same = [&](const char* AKey) {
    return posted.contains(AKey) && stored.contains(AKey) && stored[AKey] == posted[AKey];
  };
  return same("EmplID") && same("WorkStart");
}

TProcessLogin::TFoundNew TProcessLogin::FindStoredNew(INrvProcessMain& ANrvProcess) {
  TLoginList list;
  const TOpenLoginState state = ReadOpenLoginRecs(ANrvProcess, list);
  if (state == TOpenLoginState::Unknown) return {TStoredNew::Unknown, std::nullopt};
  if (state == TOpenLoginState::None) return {TStoredNew::NotStored, std::nullopt};
  for (const TLoginRec& rec : list) {
    if (!IsUnsettledRow(rec)) continue;
    switch (FitOfRow(rec, FLoginRec)) {
      case TRowFit::Same:
        return {TStoredNew::Stored, std::nullopt};
      case TRowFit::Other:
        // Without its "ID" the row cannot be posted over.
        if (rec.ID.HasValue()) return {TStoredNew::OtherChoice, rec.ID.Value()};
        return {TStoredNew::OtherOpen, std::nullopt};
      case TRowFit::Cannot:
        // A post over it would leave a group of the old choice on it.
        return {TStoredNew::OtherOpen, std::nullopt};
    }
  }
  // Work is open that this terminal did not post, or not with this start: starting more now
  // would open a second.
  return {TStoredNew::OtherOpen, std::nullopt};
}

bool TProcessLogin::PostLoginRecord(INrvProcessMain& ANrvProcess) {
  // The ended clockings carry their "ID": the server updates by it, so one whose post may
  // have been stored is posted again as it is.
  while (!FLoginCache.empty()) {
    if (!ANrvProcess.PostWorkLogRec(FLoginCache.front())) return false;
    FLoginCache.erase(FLoginCache.begin());
  }
  const bool isNew = !FLoginRec.ID.HasValue();
  TLoginRec posted = FLoginRec;
  if (isNew && FUnsettledNew) {
    const TFoundNew found = FindStoredNew(ANrvProcess);
    switch (found.Kind) {
      case TStoredNew::Stored:
        FUnsettledNew.reset();
        ClearLoginRecAndNames(FLoginRec);
        return true;
      case TStoredNew::Unknown:
      case TStoredNew::OtherOpen:
        return false;
      case TStoredNew::OtherChoice:
        // The lost post was stored with the choice made before this one: this press's choice
        // goes over that row, so one clocking holds what the employee chose last.
        posted.ID = found.ID.value();
        break;
      case TStoredNew::NotStored:
        FUnsettledNew.reset();
        break;
    }
  }
  const TPostResult result = ANrvProcess.PostWorkLogRec(posted);
  if (isNew) {
    // A row that is known to be there stays in doubt until an update of it is stored; an
    // insert only when its outcome is unknown.
    if (!result && (posted.ID.HasValue() || result.Outcome == TPostOutcome::Unknown)) {
      FUnsettledNew = std::move(posted);
    } else {
      FUnsettledNew.reset();
    }
  }
  if (!result) return false;
  ClearLoginRecAndNames(FLoginRec);
  return true;
}

}  // namespace tidora
