#pragma once
// The server half's row shapes that the stand-in server also keeps its data in, so a stored row
// and a reply row are read and written by one table.

#include "common/FieldMap.h"
#include "entity/Logins.h"

namespace tidora {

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

}  // namespace tidora
