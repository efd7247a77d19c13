// A log that cannot be written never turns a failure an operation has handled into an exception
// that leaves it: across the work and the back-office processes, each operation under a failing
// reply returns its failed result whether its error line could be written or not.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/ProcessNrvCheckTables.h"
#include "backoffice/ProcessNrvCompany.h"
#include "backoffice/ProcessNrvCustomers.h"
#include "backoffice/ProcessNrvFinance.h"
#include "backoffice/ProcessNrvInventory.h"
#include "backoffice/ProcessNrvMail.h"
#include "backoffice/ProcessNrvPOS.h"
#include "backoffice/ProcessNrvSalary.h"
#include "backoffice/ProcessNrvVendors.h"
#include "common/Messages.h"
#include "server/ProcessNrvLogon.h"
#include "server/ProcessNrvWork.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using test_support::TRecordingLogger;

// Every endpoint answers the case's reply; the connector, made before the failing log is
// installed, keeps the working one, so the operation itself reads the reply.
class TFailingLogTest : public test_support::TStandInTest {
 protected:
  TFailingLogTest() : TStandInTest(/*ADebugLog=*/false) {}
};

bool Failed(TResponse AResult) {
  return !IsSuccessCode(AResult.GetResponseCode());
}
bool Failed(TResponseRec AResult) {
  return !AResult.IsSuccess();
}

using TConnector = TApiNorvaneRestConnector;
using TToken = TClientAccesToken;

struct TCase {
  const char* Name;
  const char* Reply;
  // Makes the process (it takes the process logger then), runs the operation and says whether
  // its result reads as failed.
  bool (*Run)(TConnector&, const TToken&);
  // A working log gets an "[ADDRESS] ..." error line; false where only a failing log write
  // reaches the operation's error site.
  bool Logs = true;
};

constexpr const char* kNotAnObject = "[1]";
constexpr const char* kBadResponse = R"({"Response":1})";

const TCase kCases[] = {
    // The work process.
    {"FetchWorkTypes",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       TWorkTypeList list;
       TProcessNrvWork(C, T).FetchWorkTypes({}, list);
       return list.Empty();
     }},
    {"PostWorkHeader",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvWork(C, T).PostWorkHeader({}, {}));
     }},
    {"PostWorkLogRec",
     R"({"Response":{"ResponseCode":500}})",
     [](TConnector& C, const TToken& T) { return !TProcessNrvWork(C, T).PostWorkLogRec({}); }},
    {"PostAutoLogin",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvWork(C, T).PostAutoLogin({}, {}));
     }},
    {"PostShiftTemplate",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvWork(C, T).PostShiftTemplate({}, {}));
     }},
    {"CreateInvoiceFromWork",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvWork(C, T).CreateInvoiceFromWork({}));
     }},
    // The logon process.
    {"LogonServer",
     R"({"Result":{"Logon":{"Items":[1]}}})",
     [](TConnector& C, const TToken& T) {
       TClientAccesToken token;
       return Failed(TProcessNrvLogon(C, T).LogonServer(token));
     }},
    {"GetEmployee",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return !TProcessNrvLogon(C, T).GetEmployee({}).has_value();
     }},
    {"GetUserRights",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return TProcessNrvLogon(C, T).GetUserRights({}).empty();
     }},
    {"SetDataArea",
     kNotAnObject,
     [](TConnector& C, const TToken& T) { return Failed(TProcessNrvLogon(C, T).SetDataArea(1)); },
     false},
    // The back-office processes.
    {"GetItems",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       TItemList list;
       return Failed(TProcessNrvInventory(C, T).GetItems({}, list));
     }},
    {"PostItem",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvInventory(C, T).PostItem({}, {}));
     }},
    {"PostItemUnit",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvInventory(C, T).PostItemUnit({}, {}));
     }},
    {"ExecuteMailQueue",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvMail(C, T).ExecuteMailQueue({}));
     }},
    {"PostSalaryList",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvSalary(C, T).PostSalaryList({}));
     }},
    {"AddTimeSheetToMailQueue",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvSalary(C, T).AddTimeSheetToMailQueue({}));
     }},
    {"FetchWorkAgreement",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       TWorkAgreementsList list;
       return !TProcessNrvSalary(C, T).FetchWorkAgreement({}, list);
     }},
    {"SaveSalaryHolidayList",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvSalary(C, T).SaveSalaryHolidayList({}));
     }},
    {"GetCustomers",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       TCustomerList list;
       return Failed(TProcessNrvCustomers(C, T).GetCustomers({}, list));
     }},
    {"GetDimensions",
     kBadResponse,
     [](TConnector& C, const TToken& T) {
       TDimensionList list;
       return Failed(TProcessNrvDimensions(C, T).GetDimensions({}, list));
     }},
    {"CheckTables",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       return Failed(TProcessNrvCheckTables(C, T).CheckTables());
     }},
    {"ImportOIOUBLInvoices",
     kNotAnObject,
     [](TConnector& C, const TToken& T) {
       TNrvMessages messages;
       TProcessNrvVendors(C, T).ImportOIOUBLInvoices(messages);
       return !messages.GetMessageList().empty() &&
              messages.GetMessageList().back().MsgType == TNrvMsgType::MsgError;
     }},
};

TEST_F(TFailingLogTest, AnOperationReturnsItsFailureWhenItsLogCannotBeWritten) {
  const TClientAccesToken token = IssueToken();
  auto failing = std::make_shared<TRecordingLogger>(/*ADebug=*/false);
  failing->ThrowOn("", TRecordingLogger::TThrow::Always);
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    FServer.SetFault("", TSimFault::Canned(c.Reply));

    SetProcessLogger(FLog);
    FLog->Clear();
    EXPECT_TRUE(c.Run(*FConnector, token));
    if (c.Logs) {
      // The case reaches the operation's error site: its line is there.
      const auto lines = FLog->Lines({.Type = TLogMsgType::MsgError, .Prefix = "["});
      EXPECT_EQ(lines.size(), 1u) << FLog->AllText();
      for (const auto& line : lines) EXPECT_EQ(line.Sender.rfind("TProcessNrv", 0), 0u);
    }

    SetProcessLogger(failing);
    bool failed = false;
    EXPECT_NO_THROW(failed = c.Run(*FConnector, token));
    EXPECT_TRUE(failed);
  }
}

}  // namespace
}  // namespace tidora
