#pragma once
// The stand-in server's endpoints, one registration function per domain, and the pieces they
// share: the demo data folder and the access-token gate.
//
// Each domain keeps its part of the data under its own top-level members of the server's data
// (TSimServer::WithData), loaded from simulator/data/*.json, and answers with the codecs'
// server half.

#include <optional>
#include <string>
#include <string_view>

#include "simulator/SimServer.h"

namespace tidora {

// Every endpoint of every domain.
void RegisterAllEndpoints(TSimServer& AServer);

void RegisterLogonEndpoints(TSimServer& AServer);  // Logon, Employees, UserRights, SetDataArea
void RegisterWorkCatalogueEndpoints(
    TSimServer& AServer);  // WorkTypes, WorkHeaders, WorkSubGroups, WorkGroups, WorkStatus
void RegisterClockingEndpoints(
    TSimServer& AServer);  // LoginRecords, LoginRecExtRelation, AutoLogon
void RegisterShiftEndpoints(
    TSimServer& AServer);  // ShiftTemplates, ShiftTemplateEmployees, UsedItems, Commands
void RegisterBackOfficeEndpoints(TSimServer& AServer);  // customers to point-of-sale settings
// The answer to a back-office command of the "Commands" endpoint; no value for a command that
// is not one.
std::optional<TSimReply> BackOfficeCommand(TSimServer& AServer,
                                           std::string_view ACommand,
                                           const TJSONValue& ABody);

// The folder of the demo data: simulator/data in the source tree.
std::string SimDemoDataDir();
// Merges the top-level members of every *.json file in ADir (in name order) into one object
// and makes it the server's data. False with AError set when a file cannot be read or parsed.
bool LoadDataDir(TSimServer& AServer, const std::string& ADir, std::string& AError);

// SQL's LIKE as the server applies it: "%" stands for any run of characters, "_" for one
// character (a whole UTF-8 sequence), everything else for itself. Iterative and without
// allocation: only the last "%" is ever retried, so a pattern of a million "%" costs no more
// than one, and nothing recurses, whatever a request sends.
bool SqlLike(std::string_view AText, std::string_view APattern);

// The code 900 reply when the request's "Token" is unknown or expired, in the form the token
// store is set to ("Response" by default, "MultiResponse" when a test asks); no value when the
// token is valid.
std::optional<TSimReply> RefuseToken(TSimServer& AServer, const TSimRequest& ARequest);

// AHandler as the handler of APath behind the token check (RefuseToken); a request or stored
// row the codecs cannot read is answered 400 with the reason.
void HandleWithToken(TSimServer& AServer,
                     std::string_view APath,
                     TSimReply (*AHandler)(TSimServer&, const TSimRequest&));

}  // namespace tidora
