#pragma once
// The endpoint names of the server connection's messages, one place per codec domain: the
// process sends to the name and its codec reads and writes the list of the same name. The
// stand-in (simulator/) spells them out itself, so a name changed here shows in its tests.

#include <string_view>

namespace tidora::endpoint {

// Every command goes to this one endpoint; the command's name is in the body.
inline constexpr std::string_view kCommands = "Commands";

// Logon and employees (TApiNrvLogonServer, TApiNrvEmployees).
inline constexpr std::string_view kLogon = "Logon";
inline constexpr std::string_view kEmployees = "Employees";
inline constexpr std::string_view kUserRights = "UserRights";
inline constexpr std::string_view kSetDataArea = "SetDataArea";

// Work (TApiWork): the catalogue, the clockings, the shifts and the used items.
inline constexpr std::string_view kWorkTypes = "WorkTypes";
inline constexpr std::string_view kWorkHeaders = "WorkHeaders";
inline constexpr std::string_view kWorkSubGroups = "WorkSubGroups";
inline constexpr std::string_view kWorkGroups = "WorkGroups";
inline constexpr std::string_view kWorkStatus = "WorkStatus";
inline constexpr std::string_view kLoginRecords = "LoginRecords";
inline constexpr std::string_view kLoginRecExtRelation = "LoginRecExtRelation";
inline constexpr std::string_view kAutoLogon = "AutoLogon";
inline constexpr std::string_view kShiftTemplates = "ShiftTemplates";
inline constexpr std::string_view kShiftTemplateEmployees = "ShiftTemplateEmployees";
inline constexpr std::string_view kUsedItems = "UsedItems";

}  // namespace tidora::endpoint
