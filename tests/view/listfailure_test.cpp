// A list whose fetch failed says so under its header, in place of looking empty: the clocking
// list, the work types, the works, the main and the sub groups, each reached as a person
// reaches it.
#include <ostream>
#include <string>

#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

enum class TList { Clockings, WorkTypes, Works, MainGroups, SubGroups };

struct TListCase {
  const char* Name;
  TList List;
  const char* Endpoint;
};

void PrintTo(const TListCase& ACase, std::ostream* AStream) {
  *AStream << ACase.Name;
}

const TListCase kLists[] = {
    {"Clockings", TList::Clockings, "LoginRecords"},
    {"WorkTypes", TList::WorkTypes, "WorkTypes"},
    {"Works", TList::Works, "WorkHeaders"},
    {"MainGroups", TList::MainGroups, "WorkSubGroups"},
    {"SubGroups", TList::SubGroups, "WorkSubGroups"},
};

class ListFailureTest : public ViewTest, public ::testing::WithParamInterface<TListCase> {
 protected:
  QPushButton* StartButton() { return Form().FrameHomeButtonsStart->btnStartWorkSchedule; }

  TListView* List() {
    switch (GetParam().List) {
      case TList::Clockings:
        return Form().lvLoginList;
      case TList::WorkTypes:
        return Form().lvWorkType;
      case TList::Works:
        return Form().lvWorkNo;
      case TList::MainGroups:
      case TList::SubGroups:
        break;
    }
    return Form().lvWorkGroup;
  }
  void TapItemWith(TListView* AList, const std::string& AName, const std::string& AValue) {
    const int item = FindItem(AList, AName, AValue);
    ASSERT_GT(item, 0) << AValue;
    TapItem(AList, item);
  }
  // From the home page to where the tap that fetches the list is made.
  void Before() {
    TFormTidora& f = Form();
    switch (GetParam().List) {
      case TList::Clockings:
        Click(f.btnMenu);
        Click(f.btnShowLoglist);
        ASSERT_EQ(Page(), "TabLoginList");
        break;
      case TList::WorkTypes:
        break;
      case TList::Works:
      case TList::MainGroups:
      case TList::SubGroups:
        Click(StartButton());
        ASSERT_EQ(Page(), "TabWorkType");
        break;
    }
  }
  // The tap that fetches the list, and back to where it can be made again.
  void Fetch() {
    TFormTidora& f = Form();
    switch (GetParam().List) {
      case TList::Clockings:
        Click(f.btnSelectedDateExecute);
        return;
      case TList::WorkTypes:
        Click(StartButton());
        ASSERT_EQ(Page(), "TabWorkType");
        return;
      case TList::Works:
        TapItemWith(f.lvWorkType, "Text", "Tænasta");
        ASSERT_EQ(Page(), "TabWork");
        return;
      case TList::MainGroups:
      case TList::SubGroups:
        TapItemWith(f.lvWorkType, "Text", "Verkætlan");
        TapItemWith(f.lvWorkNo, "WorkNo", "1001");
        ASSERT_EQ(Page(), "TabWorkGroup");
        if (GetParam().List == TList::SubGroups) TapItemWith(f.lvWorkGroup, "WorkGroup", "100");
        ASSERT_EQ(Page(), "TabWorkGroup");
        return;
    }
  }
  void Undo() {
    CloseMessage();
    TFormTidora& f = Form();
    switch (GetParam().List) {
      case TList::Clockings:
        return;
      case TList::WorkTypes:
        Click(f.btnBack);
        return;
      case TList::MainGroups:
      case TList::SubGroups:
        Click(f.btnBack);
        [[fallthrough]];
      case TList::Works:
        Click(f.btnBack);
        ASSERT_EQ(Page(), "TabWorkType");
        return;
    }
  }
  // The sub groups' fault spares the main groups, which come from the same endpoint.
  void Fail(TSimFault AFault) {
    if (GetParam().List == TList::SubGroups) {
      AFault.Only = [](const TSimRequest& ARequest) {
        return ARequest.Body.find("ParentGroupID") != std::string::npos;
      };
    }
    FServer.SetFault(GetParam().Endpoint, std::move(AFault));
  }
  // What the person sees of the list: every pixel of it.
  QImage Picture() {
    Settle();
    return List()->viewport()->grab().toImage();
  }
  // Items that show a row (not the header, not the empty items that keep a list's height).
  int RowsShown() {
    int rows = 0;
    for (int i = 1; i < List()->ItemCount(); ++i)
      if (!List()->Item(i).Values.empty() || !List()->Item(i).Text.empty()) ++rows;
    return rows;
  }
};

TEST_P(ListFailureTest, AFailedFetchSaysSoAndNeverLooksLikeAnEmptyList) {
  AddOpenClocking({{"ID", 777},
                   {"EmplID", "demo"},
                   {"WorkType", 2},
                   {"WorkNo", 2001},
                   {"WorkStart", DateTimeToUnix(EncodeDateTime(2026, 12, 21, 7, 0))},
                   {"WorkEnd", DateTimeToUnix(EncodeDateTime(2026, 12, 21, 8, 0))},
                   {"DataAreaID", 1}});
  StartLoggedOn();
  Before();
  const std::string empty =
      std::string(R"({"Result":{")") + GetParam().Endpoint + R"(":{"Items":[]}}})";
  Fail(TSimFault::Canned(empty));
  Fetch();
  ASSERT_EQ(List()->Item(0).Purpose, TListItemPurpose::Header);
  EXPECT_EQ(RowsShown(), 0);
  EXPECT_TRUE(List()->FailureLine().isEmpty());
  const QImage emptyList = Picture();
  Undo();

  struct TFault {
    const char* Name;
    TSimFault Fault;
    const char* Line;
  };
  const TFault faults[] = {
      {"HTTP 500", TSimFault::WithStatus(500), "Servarin svaraði við feili"},
      {"code 400",
       TSimFault::Canned(R"({"Response":{"ResponseCode":400,"ResponseMessage":"Bad request"}})"),
       "Servarin svaraði við feili"},
      {"dropped", TSimFault::Drop(), "Fekk ikki samband við servaran"},
  };
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    FServer.ClearFaults();
    Fail(fault.Fault);
    Fetch();
    EXPECT_EQ(List()->Item(0).Purpose, TListItemPurpose::Header);
    EXPECT_EQ(List()->ItemCount(), 1);
    EXPECT_EQ(List()->FailureLine(), QString::fromUtf8(fault.Line));
    EXPECT_NE(Picture(), emptyList);
    Screenshot((std::string("list-failed-") + GetParam().Name + "-" +
                (std::string(fault.Name) == "dropped" ? "no-server" : "server-error") + ".png")
                   .c_str());
    Undo();
  }

  // The server back: the list fills and says nothing more.
  FServer.ClearFaults();
  Fetch();
  EXPECT_TRUE(List()->FailureLine().isEmpty());
  EXPECT_GT(RowsShown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lists,
                         ListFailureTest,
                         ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<TListCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace tidora::viewtest
