/*
 * Maps the JSON keys of the clocking, auto-login and work messages to record members, as
 * compile-time tables that hold no row data themselves. A codec passes a table with a record to
 * ItemObject or ItemArray to build JSON, or to a row reader to fill records, so a key added to a
 * table takes part wherever that table is used. Plain entries point straight at a member, while
 * the dates of works and groups go through the function pairs in workrows, which settle their wire
 * form. Those functions are declared ahead of the tables because the tables take their addresses.
 */
#pragma once
// The wire tables that the stand-in server also keeps its data in (a stored row is in the wire
// form of its message) or reads its posts with, so a key stands in one place for both.

#include <string_view>

#include "common/FieldMap.h"
#include "common/Json.h"
#include "entity/Logins.h"
#include "entity/Project.h"

namespace tidora {

// The dates of a work travel as Unix seconds (the start and end through the record's Unix
// accessors, the creation date as a plain field); the server's group list writes its dates as
// serial day numbers.
namespace workrows {
// The key comes from the table entry, which names "DateCreated" once for this writer and its
// reader. The function should therefore use AKey and not spell the key itself, or the two
// directions could drift apart when the entry is renamed.
void WriteDateCreated(TJSONValue& AObject, std::string_view AKey, const TWorkHeaderRec& ARec);
// Inverse of WriteDateCreated. Both sit in one entry of kWorkHeaderObject, which serves the work
// post as well as the server's work list, so a change of unit in one function has to be made in
// the other too, or a date would not survive the round trip.
void ReadDateCreated(const TJSONValue& AItem, std::string_view AKey, TWorkHeaderRec& ARec);
// The signature has no argument that tells which date is meant, and AKey only names the JSON key.
// That is why start, end and creation date each need a pair of their own.
void WriteStartDate(TJSONValue& AObject, std::string_view AKey, const TWorkHeaderRec& ARec);
// Takes the seconds back through the record's Unix accessor, so the conversion rule stays with the
// record and is not repeated here.
void ReadStartDate(const TJSONValue& AItem, std::string_view AKey, TWorkHeaderRec& ARec);
// Has the same signature as WriteStartDate, so exchanging the two in the table still compiles and
// silently swaps the dates on the wire. Check the key against the function name when editing an
// entry.
void WriteEndDate(TJSONValue& AObject, std::string_view AKey, const TWorkHeaderRec& ARec);
void ReadEndDate(const TJSONValue& AItem, std::string_view AKey, TWorkHeaderRec& ARec);
// Uses the same key as the work's creation date but another unit. Two dates two days apart differ
// by 172800 in a work object (2 x 86400 seconds) and by 2 in a group, so a value must not be
// copied from one message to the other without conversion.
void WriteGroupDateCreated(TJSONValue& AObject,
                           std::string_view AKey,
                           const TWorkSubGroupRec& ARec);
// Shares its kSubGroupWriter entry with WriteGroupDateCreated, so it has to understand the day
// number that function puts under the key, not Unix seconds.
void ReadGroupDateCreated(const TJSONValue& AItem, std::string_view AKey, TWorkSubGroupRec& ARec);
// The group functions have names of their own and are not overloads of the work ones. Each address
// taken in a table thus denotes exactly one function, with no overload to resolve.
void WriteGroupStartDate(TJSONValue& AObject, std::string_view AKey, const TWorkSubGroupRec& ARec);
void ReadGroupStartDate(const TJSONValue& AItem, std::string_view AKey, TWorkSubGroupRec& ARec);
// As with works, start and end differ only by name to the compiler, so the "EndDate" entry must
// keep both of its functions from the end pair.
void WriteGroupEndDate(TJSONValue& AObject, std::string_view AKey, const TWorkSubGroupRec& ARec);
void ReadGroupEndDate(const TJSONValue& AItem, std::string_view AKey, TWorkSubGroupRec& ARec);
}  // namespace workrows

// ---- Clockings -------------------------------------------------------------------------------

// One clocking of the "LoginRecords" reply list: every key, present values only.
inline constexpr auto kLoginServerRow =
    FieldTable<TLoginRec>(Field("ID", &TLoginRec::ID),
                          Field("EmplID", &TLoginRec::EmplID),
                          Field("EmplSysID", &TLoginRec::EmplSysID_),
                          Field("EmployeeName", &TLoginRec::EmplName_),
                          Field("WorkType", &TLoginRec::WorkType),
                          Field("WorkTypeName_", &TLoginRec::WorkTypeName_),
                          Field("WorkNo", &TLoginRec::WorkNo),
                          Field("WorkName", &TLoginRec::WorkName_),
                          Field("CustomerName_", &TLoginRec::CustomerName_),
                          Field("MainGroup", &TLoginRec::MainGroup),
                          Field("MainGroupName_", &TLoginRec::MainGroupName_),
                          Field("Subgroup", &TLoginRec::Subgroup),
                          Field("SubgroupName_", &TLoginRec::SubgroupName_),
                          Field("SubgroupDescription", &TLoginRec::SubGroupDescription_),
                          Field("Remarks", &TLoginRec::Remarks),
                          Field("SysTimeStart", &TLoginRec::SysTimeStart),
                          Field("SysTimeEnd", &TLoginRec::SysTimeEnd),
                          Field("WorkStart", &TLoginRec::WorkStart),
                          Field("WorkEnd", &TLoginRec::WorkEnd),
                          Field("LastChange", &TLoginRec::LastChange),
                          Field("InvoiceID", &TLoginRec::InvoiceID),
                          Field("InvoiceLineID", &TLoginRec::InvoiceLineID),
                          Field("DataAreaID", &TLoginRec::DataAreaID),
                          Field("ChangedBy", &TLoginRec::ChangedBy),
                          Field("ApprovedBy", &TLoginRec::ApprovedBy),
                          Field("ShiftworkID", &TLoginRec::ShiftworkID),
                          Field("LineStatus", &TLoginRec::LineStatus),
                          Field("UpdateStatus", &TLoginRec::UpdateStatus));

// The one item of the clocking post. No descriptive field travels.
inline constexpr auto kLoginPost =
    FieldTable<TLoginRec>(Field("ID", &TLoginRec::ID),
                          Field("WorkType", &TLoginRec::WorkType),
                          Field("WorkNo", &TLoginRec::WorkNo),
                          Field("MainGroup", &TLoginRec::MainGroup),
                          Field("Subgroup", &TLoginRec::Subgroup),
                          Field("Remarks", &TLoginRec::Remarks),
                          Field("DataAreaID", &TLoginRec::DataAreaID),
                          Field("EmplID", &TLoginRec::EmplID),
                          Field("WorkStart", &TLoginRec::WorkStart),
                          Field("WorkEnd", &TLoginRec::WorkEnd));

// The auto-login messages say "SubGroup" where the clocking messages say "Subgroup".
inline constexpr auto kAutoLoginReply =
    FieldTable<TAutoLoginRec>(Field("EmplID", &TAutoLoginRec::EmplID),
                              Field("WorkType", &TAutoLoginRec::WorkType),
                              Field("WorkNo", &TAutoLoginRec::WorkNo),
                              Field("MainGroup", &TAutoLoginRec::WorkMainGroup),
                              Field("SubGroup", &TAutoLoginRec::WorkSubGroup),
                              Field("DataAreaID", &TAutoLoginRec::DataAreaID),
                              Field("UpdateStatus", &TAutoLoginRec::UpdateStatus));

// EncodeWorkLogExtRelPost sends this as a single item beside an empty "Params" object. The
// client's reply table has the same two keys but reads them only when present. Given the items
// {LoginID: 5} and {ExtRelID: 9} and one shared record, that table ends with 5 and 9, whereas this
// one would empty LoginRecID at the second item. It therefore suits one complete item per record
// and cannot replace the reply table.
inline constexpr auto kExtRelationPost =
    FieldTable<TTimeEntryExtRelation>(Field("LoginID", &TTimeEntryExtRelation::LoginRecID),
                                      Field("ExtRelID", &TTimeEntryExtRelation::ExtRelation));

// ---- Work catalogue --------------------------------------------------------------------------

// One work type of the "WorkTypes" reply list.
inline constexpr auto kWorkTypeWriter =
    FieldTable<TWorkTypeRec>(Field("ID", &TWorkTypeRec::ID),
                             Field("Name", &TWorkTypeRec::Name),
                             Field("Status", &TWorkTypeRec::Status),
                             Field("DataAreaID", &TWorkTypeRec::DataAreaID),
                             Field("UpdateStatus", &TWorkTypeRec::UpdateStatus));

// The work object: the item of the work post and the element of the server's work list.
// ExtObjectVersion never travels.
inline constexpr auto kWorkHeaderObject = FieldTable<TWorkHeaderRec>(
    Field("ID", &TWorkHeaderRec::ID),
    Field("WorkName", &TWorkHeaderRec::Name),
    Field("Description", &TWorkHeaderRec::Description),
    Special<TWorkHeaderRec>("DateCreated", &workrows::WriteDateCreated, &workrows::ReadDateCreated),
    Field("CreatedBy", &TWorkHeaderRec::CreatedBy),
    Field("CustomerID", &TWorkHeaderRec::CustomerID),
    Special<TWorkHeaderRec>("StartDate", &workrows::WriteStartDate, &workrows::ReadStartDate),
    Special<TWorkHeaderRec>("EndDate", &workrows::WriteEndDate, &workrows::ReadEndDate),
    Field("WorkTypeID", &TWorkHeaderRec::WorkType),
    Field("ScheduledWorkerCount", &TWorkHeaderRec::NumOfWorkers),
    Field("WorkStatus", &TWorkHeaderRec::Status),
    Field("DataAreaID", &TWorkHeaderRec::DataAreaID),
    Field("_CustomerName", &TWorkHeaderRec::CustomerName_),
    Field("_CustomerAccountNo", &TWorkHeaderRec::CustAccountNo_),
    Field("WeightGroupID", &TWorkHeaderRec::WeightGroupID),
    Field("WorkGroupID", &TWorkHeaderRec::WorkGroupID),
    Field("ExternalRefID", &TWorkHeaderRec::ExtRefNo),
    Field("UpdateStatus", &TWorkHeaderRec::UpdateStatus));

// One group of the "WorkSubGroups" reply list.
inline constexpr auto kSubGroupWriter = FieldTable<TWorkSubGroupRec>(
    Field("ID", &TWorkSubGroupRec::ID),
    Field("ParentGroupID", &TWorkSubGroupRec::ParentGroupID),
    Field("WorkType", &TWorkSubGroupRec::WorkType),
    Field("WorkNo", &TWorkSubGroupRec::WorkNo),
    Field("Name", &TWorkSubGroupRec::Name),
    Field("Description", &TWorkSubGroupRec::Description),
    Special<TWorkSubGroupRec>(
        "DateCreated", &workrows::WriteGroupDateCreated, &workrows::ReadGroupDateCreated),
    Field("CreateBy", &TWorkSubGroupRec::CreateBy),
    Field("DataAreaID", &TWorkSubGroupRec::DataAreaID),
    Special<TWorkSubGroupRec>(
        "StartDate", &workrows::WriteGroupStartDate, &workrows::ReadGroupStartDate),
    Special<TWorkSubGroupRec>("EndDate", &workrows::WriteGroupEndDate, &workrows::ReadGroupEndDate),
    Field("EstimatedHours", &TWorkSubGroupRec::EstimatedHours),
    Field("EstimatedCost", &TWorkSubGroupRec::EstimatedCost),
    Field("WorkGroupID", &TWorkSubGroupRec::WorkGroupID),
    Field("UpdateStatus", &TWorkSubGroupRec::UpdateStatus));

// One worker group of the "WorkGroups" reply list, and one of its member lines.
inline constexpr auto kWorkerGroupWriter =
    FieldTable<TWorkerGroupRec>(Field("ID", &TWorkerGroupRec::ID),
                                Field("Name", &TWorkerGroupRec::WorkGroupName),
                                Field("FinAccount", &TWorkerGroupRec::FinAccount),
                                Field("DataAreaID", &TWorkerGroupRec::DataAreaID),
                                Field("UpdateStatus", &TWorkerGroupRec::UpdateStatus));

// The group table has no key for its members, so a line is a flat row of its own and names its
// group through "GroupID", where the group itself uses "ID". The member behind it is spelled
// WorkgroupID, unlike the WorkGroupID of works and subgroups.
inline constexpr auto kWorkerGroupLineWriter =
    FieldTable<TWorkerGroupLineRec>(Field("GroupID", &TWorkerGroupLineRec::WorkgroupID),
                                    Field("LineID", &TWorkerGroupLineRec::LineID),
                                    Field("EmplID", &TWorkerGroupLineRec::EmplID),
                                    Field("DataAreaID", &TWorkerGroupLineRec::DataAreaID),
                                    Field("UpdateStatus", &TWorkerGroupLineRec::UpdateStatus));

}  // namespace tidora
