#pragma once
// A plain fake of the window for driving the application core without a display: its pages,
// its lists, and the handlers' calls into the data module as the real window binds them. The
// app tests and the round-trip benchmark drive the core through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/ProcessMain.h"

namespace tidora::test_support {

class TFakeTabControl final : public ITabControl {
 public:
  void SetActiveTab(TTabItem* ATab) override {
    if (ATab != nullptr) FActive = ATab;
  }
  TTabItem* ActiveTab() const override { return FActive; }

 private:
  TTabItem* FActive = nullptr;
};

class TFakeListView final : public IListView {
 public:
  void SetContent(TListViewContent AContent) override { Content = std::move(AContent); }
  std::int32_t ItemCount() const override {
    return static_cast<std::int32_t>(Content.Items.size());
  }
  const TListViewItem& Item(std::int32_t AIndex) const override { return Content.Items.at(AIndex); }
  // The first item whose AName value (or detail, for "Detail") is AValue; -1 when none is.
  std::int32_t Find(std::string_view AName, std::string_view AValue) const {
    for (std::size_t i = 0; i < Content.Items.size(); ++i) {
      const TListViewItem& item = Content.Items[i];
      if ((AName == "Detail" ? item.Detail : item.Value(AName)) == AValue)
        return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  TListViewContent Content;
};

// The window as far as the core sees it: its pages, lists and the handlers' calls into the
// data module, as the window binds them.
struct TFakeWindow {
  TTabItem TabLogin{"TabLogin"}, TabHome{"TabHome"}, TabWorkType{"TabWorkType"}, TabWork{"TabWork"},
      TabWorkGroup{"TabWorkGroup"}, TabRemarks{"TabRemarks"},
      TabCommitSelection{"TabCommitSelection"}, TabLoginList{"TabLoginList"},
      TabSettings{"TabSettings"};
  TFakeTabControl Tabs;
  TFakeListView lvWorkType, lvWorkNo, lvWorkGroup, lvLoginList;
  TProcessMain* Main = nullptr;
  TOpenLoginRecord Home;  // what the last home refresh read
  int HomeRefreshes = 0;

  void Create(TProcessMain& AMain) {
    Main = &AMain;
    Tabs.SetActiveTab(&TabLogin);
    Main->SetTabControl(&Tabs);
    TWindowTabHandlers handlers;
    handlers.Login = [](TTabItem*) -> TTabItem* { return nullptr; };
    handlers.Home = [this](TTabItem* ATab) {
      RefreshHome();
      return ATab;
    };
    handlers.WorkType = [this](TTabItem*) -> TTabItem* {
      Main->GetWorkTypes(lvWorkType);
      return nullptr;
    };
    handlers.Work = [](TTabItem*) -> TTabItem* { return nullptr; };
    handlers.Remarks = [](TTabItem* ATab) { return ATab; };
    handlers.CommitSelection = [](TTabItem*) -> TTabItem* { return nullptr; };
    Main->RegisterTabs({&TabLogin,
                        &TabHome,
                        &TabWorkType,
                        &TabWork,
                        &TabWorkGroup,
                        &TabRemarks,
                        &TabCommitSelection,
                        &TabLoginList,
                        &TabSettings},
                       handlers,
                       &lvWorkType,
                       &lvWorkGroup,
                       &lvWorkNo);
    // The saved-login replay of the window's creation.
    if (Main->CheckIfSavedLogin()) {
      const TUserRec saved = Main->Settings()->GetSavedUser();
      if (Main->Login(saved.UserID, saved.Password, true, true))
        Show(Main->GetTab(&TabHome, &TabLogin));
    }
  }

  void RefreshHome() {
    ++HomeRefreshes;
    Home = Main->GetOpenLoginRecord();
  }
  void Show(TTabItem* ATab) { Main->ShowTab(ATab); }
  TTabItem* Shown() const { return Tabs.ActiveTab(); }

  bool LogIn(const std::string& AUser, const std::string& APassword, bool ASave = false) {
    if (!Main->Login(AUser, APassword, false, ASave)) return false;
    Show(Main->GetTab(&TabHome, &TabLogin));
    return true;
  }
  void PressStart() {
    TTabItem* page = Main->StartWorkSchedule(&TabHome, &TabCommitSelection, false);
    // No page: a clocking was not stored. A refresh would drop what waits for the next press.
    if (page == nullptr) return;
    Show(page);
    if (Shown() == &TabHome) RefreshHome();
  }
  void SwitchWork() { Show(Main->SwitchWork(&TabHome, &TabWorkType)); }
  // A work type is picked: the list's click, then its item click.
  void PickWorkType(std::int32_t AIndex) {
    const TListViewItem item = lvWorkType.Item(AIndex);
    Show(Main->GetNextTab(&TabWorkType));
    Main->SelectWorkList(lvWorkNo, static_cast<std::int16_t>(std::stoi(item.Detail)), item.Text);
  }
  void PickWork(std::int32_t AIndex) {
    const TListViewItem item = lvWorkNo.Item(AIndex);
    Main->SelectWork(&TabWork,
                     &lvWorkGroup,
                     static_cast<std::int16_t>(std::stoi(item.Value("WorkType"))),
                     std::stoi(item.Value("WorkNo")));
  }
  void PickGroup(std::int32_t AIndex) {
    const TLoginRec rec = Main->LoginRec();
    const std::int32_t parent = rec.MainGroup.HasValue() ? rec.MainGroup.Value() : 0;
    const std::int32_t group = std::stoi(lvWorkGroup.Item(AIndex).Value("WorkGroup"));
    if (group > 0) Main->SelectWorkGroup(&TabWorkGroup, lvWorkGroup, parent, group);
  }
  bool PressCommit() { return Main->CommitSelection(&TabCommitSelection); }
  void Back() { Show(Main->GetBackTab(Shown())); }
  void Logout() { Show(Main->GetTab(&TabLogin, nullptr)); }
  // The home-screen timer runs out, as the window handles it: the home page read again for a
  // saved user, else the login page.
  void ReturnTimerFires() {
    Main->LastLoginRec().Clear();
    if (!Main->Settings()->GetSavedUser().UserID.empty())
      RefreshHome();
    else
      Show(Main->TabList().GetTab(&TabLogin, nullptr, true));
  }
  void OpenSettings() { Tabs.SetActiveTab(&TabSettings); }  // shown directly, not through the order
};

}  // namespace tidora::test_support
