#include "app/ProcessMain.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/Clock.h"
#include "facade/ProcessNrvMain.h"
#include "server/ApiNrvLogon.h"
#include "server/RestConnector.h"

namespace tidora {

namespace {

// A column's value as the list items show it: the empty text for a null.
std::string AsText(const TColumn<std::string>& AValue) {
  return AValue.value_or(std::string());
}
template <typename T>
std::string AsText(const TColumn<T>& AValue) {
  if (!AValue) return {};
  if constexpr (std::is_same_v<T, TDateTime>) {
    return DateTimeToStr(AValue.value());
  } else {
    return fmt::format("{}", AValue.value());
  }
}

// Code points, not bytes: "Á1" is two characters.
std::size_t CharacterCount(std::string_view AText) {
  std::size_t count = 0;
  for (const char c : AText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// A list item's integer text; no value when it is not a whole number in range.
template <typename T>
std::optional<T> ParseInteger(std::string_view AText) {
  T value{};
  const char* end = AText.data() + AText.size();
  auto [ptr, ec] = std::from_chars(AText.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

TListViewItem HeaderItem(std::string AText) {
  TListViewItem item;
  item.Purpose = TListItemPurpose::Header;
  item.Text = std::move(AText);
  return item;
}

// The group fields of a clocking; emptied whenever a main-group list is loaded, so that the
// next pick on it is a main group again and not taken for a sub group of the old one.
void ClearGroupFields(TLoginRec& ARec) {
  ARec.ClearWorkGroups();
  ARec.MainGroupDescription_.Clear();
  ARec.SubGroupDescription_.Clear();
}

// Switches the timer off on every way out, also an exception.
class TTimerOn {
 public:
  explicit TTimerOn(ITimer& ATimer) : FTimer(ATimer) { FTimer.SetEnabled(true); }
  ~TTimerOn() { FTimer.SetEnabled(false); }
  TTimerOn(const TTimerOn&) = delete;
  TTimerOn& operator=(const TTimerOn&) = delete;

 private:
  ITimer& FTimer;
};

}  // namespace

// ---- creation ---------------------------------------------------------------------------------

TProcessMain::TProcessMain(const TTimerFactory& ATimerFactory) {
  FLoggerFactory = std::make_unique<TLoggerFactory>();
  FSettings = GetSettings();
  FSettings->LoadIniFile();
  FTablist = std::make_unique<TTabOrder>();
  FNrvProcess = std::make_shared<TProcessNrvMain>(FSettings->GetNorvaneServer().BaseURL);
  LogSettingsNotes();
  if (!FSettings->GetIniFileError().empty())
    FNotice = fmt::format("{}\n{}", kSettingsUnreadableText, FSettings->GetIniFilePathAndName());
  FProcessLogin = std::make_unique<TProcessLogin>(FSettings, FNrvProcess);
  FTimer = ATimerFactory ? ATimerFactory() : nullptr;
  if (!FTimer) FTimer = std::make_unique<TManualTimer>();
  FTimer->SetEnabled(false);
  FTimer->SetInterval(1);
  FTimer->SetOnTimer([this] { OnTimer(); });
}

TProcessMain::~TProcessMain() {
  // The timer's handler points here: silence it before anything goes.
  if (FTimer) {
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer({});
  }
  FProcessLogin.reset();
  FTablist.reset();
  FLoggerFactory.reset();
}

// ---- log-in and settings ------------------------------------------------------------------------

bool TProcessMain::Login(const std::string& AUserName,
                         std::string APassword,
                         bool /*AEncryptedPassword*/,
                         bool ASaveLogin) {
  FLogonFailure = TLogonFailure::Refused;
  if (APassword.empty()) {
    // The saved password is the terminal's default password, whoever logs on.
    TUserRec saved = FSettings->GetSavedUser();
    if (saved.Password.empty()) return false;
    APassword = std::move(saved.Password);
  }
  TUserRec user;
  user.UserID = AUserName;
  user.Password = std::move(APassword);
  user.ClientKey = FSettings->GetNorvaneServer().ClientKey;
  if (ASaveLogin) {
    // The employee must be able to clock in whatever the disk does.
    try {
      FSettings->SetSavedUser(user);
      FSaveFailureTold = false;
    } catch (const EInOutError& e) {
      FLoggerFactory->GetLogger()->LogError(kSender,
                                            fmt::format("The login was not saved: {}", e.what()));
      if (!FSaveFailureTold) FNotice = std::string(kSettingsNotSavedText);
      FSaveFailureTold = true;
    }
  }
  // The tap's transport action tells whether a server answered at all; a Login outside one
  // (no window around it) opens its own.
  std::optional<TTransportAction> ownAction;
  if (TTransportAction::Current() == nullptr) ownAction.emplace();
  const TTransportAction& action = *TTransportAction::Current();
  std::string message;
  if (!FNrvProcess->Logon(user, message)) {
    // The connector's fixed reply, or no readable refusal, from a server that did answer is
    // the server's fault, not the password's.
    if (action.Unreachable())
      FLogonFailure = TLogonFailure::NoServer;
    else if (message.empty() || message == kLogonNoConnection)
      FLogonFailure = TLogonFailure::ServerError;
    return false;
  }
  // Not the previous employee when this one could not be read.
  FEmployeeInfo = FNrvProcess->GetEmployee(AUserName, 0).value_or(TEmployeeRec());
  FSessionEnded = false;
  return true;
}

std::string_view TProcessMain::LogonFailureText() const {
  switch (FLogonFailure) {
    case TLogonFailure::NoServer:
      return kNoServerText;
    case TLogonFailure::ServerError:
      return kServerErrorText;
    case TLogonFailure::Refused:
      break;
  }
  return kWrongLoginText;
}

std::string TProcessMain::TakeNotice() {
  std::string notice;
  notice.swap(FNotice);
  return notice;
}

void TProcessMain::LogSettingsNotes() {
  tidora::LogSettingsNotes(*FLoggerFactory->GetLogger(), *FSettings);
}

bool TProcessMain::CheckIfSavedLogin() const {
  return !FSettings->GetSavedUser().UserID.empty();
}

void TProcessMain::ClearSavedLogin() {
  TUserRec user;
  user.Clear();
  FSettings->SetSavedUser(user);
  FSettings->SaveIniFile();
}

std::string TProcessMain::LoadIniFile() {
  FSettings->LoadIniFile();
  LogSettingsNotes();
  return FSettings->GetNorvaneServer().BaseURL;
}

void TProcessMain::SaveIniFile() {
  FSettings->SetNorvaneServer(FNrvSettings);
  FSettings->SaveIniFile();
  LoadIniFile();
  FProcessLogin->SetSettings(FSettings);
}

void TProcessMain::RefreshBaseURL(const std::string& ABaseURL) {
  FNrvProcess->RefreshBaseURL(ABaseURL);
}

// ---- pages and navigation ---------------------------------------------------------------------

void TProcessMain::RegisterTabs(const TWindowTabs& ATabs,
                                TWindowTabHandlers AHandlers,
                                IListView* AWorkTypes,
                                IListView* AWorkGroup,
                                IListView* AWorkNo) {
  TOnTabShow loginShow = std::move(AHandlers.Login);
  AHandlers.Login = [this, loginShow](TTabItem* ATab) -> TTabItem* {
    EndSession();
    return loginShow ? loginShow(ATab) : nullptr;
  };
  if (!AHandlers.WorkGroup)
    AHandlers.WorkGroup = [this](TTabItem* ATab) { return OnWorkGroupShow(ATab); };
  RegisterWindowTabs(*FTablist, ATabs, AHandlers);
  TabWorkType = ATabs.TabWorkType;
  TabWorkGroup = ATabs.TabWorkGroup;
  TabCommitSelection = ATabs.TabCommitSelection;
  TabWork = ATabs.TabWork;
  TabHome = ATabs.TabHome;
  TabRemarks = ATabs.TabRemarks;
  lvWorkTypes = AWorkTypes;
  lvWorkGroup = AWorkGroup;
  lvWorkNo = AWorkNo;
}

bool TProcessMain::SessionValid() const {
  return !FSessionEnded && FNrvProcess->GetAccesToken().IsValid();
}

TTabItem* TProcessMain::Answered(TTabItem* ATab) {
  if (ATab != nullptr && ATab == FTablist->LoginTab()) EndSession();
  return ATab;
}

TTabItem* TProcessMain::GetTab(TTabItem* ATab, TTabItem* ASenderTab) {
  return Answered(FTablist->GetTab(ATab, ASenderTab, SessionValid()));
}

TTabItem* TProcessMain::GetNextTab(TTabItem* ATab) {
  return Answered(FTablist->GetNextTab(ATab, SessionValid()));
}

TTabItem* TProcessMain::GetPreviousTab(TTabItem* ATab) {
  return Answered(FTablist->GetPreviousTab(ATab, SessionValid()));
}

TTabItem* TProcessMain::GetBackTab(TTabItem* AShownTab) {
  if (AShownTab != nullptr && AShownTab == TabHome) {
    // Asked for as with a valid token, whatever the session: only so does the login page's show
    // handler run and end the session.
    if (!CheckIfSavedLogin())
      return Answered(FTablist->GetTab(FTablist->LoginTab(), nullptr, true));
    // The home page's previous page is where the user came from (the login page, or the
    // commit page whose "Byrja" would end the open clocking): a saved user stays at home.
    return SessionValid() ? TabHome : Answered(FTablist->LoginTab());
  }
  return GetPreviousTab(AShownTab);
}

void TProcessMain::ShowTab(TTabItem* ATab) {
  if (ATab == nullptr) return;
  if (FTabControl != nullptr) FTabControl->SetActiveTab(ATab);
  Answered(ATab);
}

std::string TProcessMain::TokenUserID() const {
  return FNrvProcess->GetAccesToken().GetUser().UserID;
}

// ---- the clocking workflow --------------------------------------------------------------------

bool TProcessMain::LoadAutoLogin(TAutoLoginRec& AAutoLoginRec) {
  return FProcessLogin->FetchAutoLogin(*FNrvProcess, AAutoLoginRec);
}

TTabItem* TProcessMain::StartWorkSchedule(TTabItem* AHomeTab,
                                          TTabItem* ACommitWorkTab,
                                          bool ASwitchWork) {
  TTabItem* loginTab = FTablist->LoginTab();
  const TLoginRec& current = FProcessLogin->LoginRec();
  const TPressAction press = FPress.StartPressed(current.ID.HasValue() && current.ID.Value() > 0);
  if (press.Do == TPressDo::EndWork) {
    if (!CommitSelection(AHomeTab)) return nullptr;
    return GetTab(loginTab, AHomeTab);
  }
  if (press.Do != TPressDo::Choose) return nullptr;

  TAutoLoginRec preset;
  if (LoadAutoLogin(preset) && !ASwitchWork && preset.IsValid()) {
    TLoginRec& rec = FProcessLogin->LoginRecRef();
    ClearLoginRecAndNames(rec);
    rec.EmplID = TokenUserID();
    rec.WorkType = preset.WorkType;
    rec.WorkNo = preset.WorkNo;
    if (preset.WorkMainGroup.HasValue()) rec.MainGroup = preset.WorkMainGroup;
    if (preset.WorkSubGroup.HasValue()) rec.Subgroup = preset.WorkSubGroup;
    FPress.ChoiceFinished();
    ShowTab(GetTab(ACommitWorkTab, loginTab));
    return FTabControl != nullptr ? FTabControl->ActiveTab() : nullptr;
  }

  // The work-type page's show handler loads the work types; they are loaded once more here.
  TTabItem* result = GetTab(TabWorkType, AHomeTab);
  GetWorkTypes(*lvWorkTypes);
  FillWorkTypeList(*lvWorkTypes);

  if (lvWorkTypes->ItemCount() == 2) {
    const TListViewItem workType = lvWorkTypes->Item(1);
    const std::optional<std::int16_t> type = ParseInteger<std::int16_t>(workType.Detail);
    if (!type) return result;
    result = GetNextTab(TabWorkType);
    SelectWorkList(*lvWorkNo, type.value(), workType.Text);

    const TLoginRec& selected = FProcessLogin->LoginRec();
    if (lvWorkNo->ItemCount() == 2 && selected.WorkType.HasValue() &&
        selected.WorkType.Value() == 3) {
      TTimerOn timerOn(*FTimer);
      std::optional<std::int32_t> workNo;
      FDMemWorkNo.ForEach([&](const TWorkNoRow& ARow) { workNo = ARow.ID; });
      SelectWork(TabHome, nullptr, selected.WorkType.Value(), workNo.value_or(0));
      if (!CommitSelection(AHomeTab)) return nullptr;
      result = GetTab(loginTab, TabCommitSelection);
    }
  }
  return result;
}

TTabItem* TProcessMain::SwitchWork(TTabItem* /*ASenderTab*/, TTabItem* /*AStartTab*/) {
  TLoginRec& current = FProcessLogin->LoginRecRef();
  const TPressAction press = FPress.SwitchPressed(Now(), current.ID.HasValue());
  if (press.Do != TPressDo::Switch) return nullptr;
  current.WorkEnd = press.Stamp.value();
  FProcessLogin->CacheLoginRecord();
  current.ClearSwitchRecord();
  current.WorkStart = IncSecond(press.Stamp.value());
  return StartWorkSchedule(FTablist->LoginTab(), TabCommitSelection, true);
}

TListOutcome TProcessMain::GetWorkTypes(IListView& AListView) {
  // Loaded into a new table and swapped in, so an exception from below leaves the old one.
  TWorkTypeTable table;
  FWorkTypeOutcome = FProcessLogin->FetchWorkTypes(*FNrvProcess, table);
  FDMemWorkType.Swap(table);
  FillWorkTypeList(AListView);
  return FWorkTypeOutcome;
}

TListOutcome TProcessMain::SelectWorkList(IListView& AListView,
                                          std::int16_t AWorkType,
                                          const std::string& AWorkTypeName) {
  TLoginRec rec = FProcessLogin->LoginRec();
  ClearLoginRecAndNames(rec);
  rec.EmplID = TokenUserID();
  rec.WorkType = AWorkType;
  rec.WorkTypeName_ = AWorkTypeName;
  TWorkNoTable table;
  FWorkNoOutcome = FProcessLogin->FetchWorkHeaders(*FNrvProcess, AWorkType, table);
  FDMemWorkNo.Swap(table);
  FProcessLogin->LoginRecRef() = std::move(rec);
  FPress.ChoiceUnfinished();
  FillWorkList(AListView);
  return FWorkNoOutcome;
}

void TProcessMain::LoadWorkGroups(std::int16_t AWorkType,
                                  std::int32_t AWorkNo,
                                  std::optional<std::int32_t> AParentGroup) {
  TMainAndSubGroupParams params;
  params.WorkType.SetValue(AWorkType, "=");
  params.WorkNo.SetValue(AWorkNo, "=");
  params.CategoryEmplID.SetValue(TokenUserID(), "=");
  params.FilterStartEndDate.SetValue(true, "=");
  if (AParentGroup) params.ParentGroup.SetValue(AParentGroup, "=");
  TWorkGroupTable table;
  FWorkGroupOutcome = FProcessLogin->FetchWorkMainAndSubGroup(*FNrvProcess, params, table);
  FDMemWorkGroup.Swap(table);
}

void TProcessMain::SelectWork(TTabItem* ATab,
                              IListView* AListView,
                              std::int16_t AWorkType,
                              std::int32_t AWorkNo) {
  const TWorkNoRow* row = FDMemWorkNo.Locate(
      [&](const TWorkNoRow& ARow) { return ARow.WorkType == AWorkType && ARow.ID == AWorkNo; });
  if (row == nullptr) return;
  TLoginRec rec = FProcessLogin->LoginRec();
  rec.WorkNo = AWorkNo;
  rec.WorkName_ = AsText(row->Name);
  rec.WorkDescription_ = AsText(row->Description);
  const bool toGroups = AWorkType == 1 && AListView != nullptr;
  if (toGroups) {
    LoadWorkGroups(AWorkType, AWorkNo, std::nullopt);
    ClearGroupFields(rec);
  }
  FProcessLogin->LoginRecRef() = std::move(rec);
  if (toGroups) {
    FPress.ChoiceUnfinished();
    FillWorkGroupList(*AListView, 0);
    ShowTab(GetNextTab(ATab));
    return;
  }
  FPress.ChoiceFinished();
  ShowTab(GetTab(TabCommitSelection, TabWork));
}

void TProcessMain::SelectWorkGroup(TTabItem* ATab,
                                   IListView& AListView,
                                   std::int32_t AParentGroup,
                                   std::int32_t AWorkGroup) {
  TLoginRec rec = FProcessLogin->LoginRec();
  const TWorkGroupRow* row = FDMemWorkGroup.Locate([&](const TWorkGroupRow& ARow) {
    return ARow.WORKTYPE == rec.WorkType.AsOptional() && ARow.WORKNO == rec.WorkNo.AsOptional() &&
           ARow.GROUPID == AWorkGroup;
  });
  if (row == nullptr) return;
  if (AParentGroup == 0) {
    const std::size_t rowCount = FDMemWorkGroup.RecordCount();
    rec.MainGroup = AWorkGroup;
    rec.MainGroupName_ = AsText(row->NAME);
    rec.MainGroupDescription_ = AsText(row->DESCRIPTION);
    LoadWorkGroups(rec.WorkType.Value(), rec.WorkNo.Value(), AWorkGroup);
    FProcessLogin->LoginRecRef() = std::move(rec);
    FPress.ChoiceUnfinished();
    // At least as many items as the main groups had, so the list keeps its height.
    FillWorkGroupList(AListView, rowCount);
    return;
  }
  rec.Subgroup = AWorkGroup;
  rec.SubgroupName_ = AsText(row->NAME);
  rec.SubGroupDescription_ = AsText(row->DESCRIPTION);
  FProcessLogin->LoginRecRef() = std::move(rec);
  FPress.ChoiceFinished();
  ShowTab(GetNextTab(ATab));
}

TTabItem* TProcessMain::OnWorkGroupShow(TTabItem* ASender) {
  const TLoginRec& current = FProcessLogin->LoginRec();
  if (ASender != nullptr && ASender == TabCommitSelection && current.WorkType.HasValue() &&
      current.WorkType.Value() == 1) {
    // The next "back" from the group page reloads the main groups.
    FTablist->SetPreviousTab(TabWorkGroup, TabWorkGroup);
    return TabWorkGroup;
  }
  if (ASender != nullptr && ASender == TabWorkGroup) {
    LoadWorkGroups(current.WorkType.Value(), current.WorkNo.Value(), std::nullopt);
    ClearGroupFields(FProcessLogin->LoginRecRef());
    FPress.ChoiceUnfinished();
    if (lvWorkGroup != nullptr) FillWorkGroupList(*lvWorkGroup, 0);
    FTablist->SetPreviousTab(TabWorkGroup, TabWork);
  }
  return nullptr;
}

bool TProcessMain::CommitSelection(TTabItem* ATab) {
  TLoginRec& current = FProcessLogin->LoginRecRef();
  const TPressAction press = FPress.CommitPressed(Now(), current.ID.HasValue());
  if (press.Do == TPressDo::Refuse) return false;
  if (press.Do == TPressDo::StampEnd) current.WorkEnd = press.Stamp.value();
  if (press.Do == TPressDo::StampStart) current.WorkStart = press.Stamp.value();
  if (!FProcessLogin->PostLoginRecord(*FNrvProcess)) {
    FPress.PostNotStored();
    return false;
  }
  // Before the next page is shown: its show handler may fail, and the switch is over anyway.
  FPress.CommitStored();
  FLastLoginRec = FProcessLogin->LoginRec();
  ShowTab(GetNextTab(ATab));
  return true;
}

bool TProcessMain::SaveRemark(const std::string& ARemark) {
  TLoginRec& current = FProcessLogin->LoginRecRef();
  const TPressAction press = FPress.RemarkPressed(current.ID.HasValue());
  if (press.Do == TPressDo::Nothing) return true;
  if (press.Do != TPressDo::Post) return false;
  const TStringFieldRec previous = current.Remarks;
  current.Remarks = ARemark;
  bool stored = false;
  try {
    stored = FProcessLogin->PostLoginRecord(*FNrvProcess);
  } catch (...) {
    FProcessLogin->LoginRecRef().Remarks = previous;
    throw;
  }
  if (!stored) {
    // The remark editor stays open with the old remark and the new text apart, so the next
    // save stores the text once.
    FProcessLogin->LoginRecRef().Remarks = previous;
    FPress.PostNotStored();
    return false;
  }
  FPress.RemarkStored();
  FLastLoginRec = FProcessLogin->LoginRec();
  ShowTab(GetTab(TabHome, nullptr));
  return true;
}

TListOutcome TProcessMain::GetLoginRecords(IListView& AListView, TDate ADateFrom, TDate ADateTo) {
  TWorkLogTable table;
  FWorkLogOutcome =
      FProcessLogin->GetLoginRecords(*FNrvProcess, TokenUserID(), ADateFrom, ADateTo, table);
  FDMemWorklog.Swap(table);
  FillLoginList(AListView);
  return FWorkLogOutcome;
}

TOpenLoginRecord TProcessMain::GetOpenLoginRecord() {
  // The home page reads the open clocking back from the server, so whatever was pending goes:
  // an abandoned switch ends here, and a later end of work takes its own time.
  FProcessLogin->ClearLoginCache();
  FPress.HomeReading();
  TOpenLoginRecord result;
  result.State = FProcessLogin->GetOpenLoginRec(*FNrvProcess, result.LoginRec);
  FPress.HomeRead(result.State);
  return result;
}

void TProcessMain::OnLoginListUpdateObjects(IListItemObjects& AItem) {
  if (CharacterCount(AItem.Text("CustomerID")) >= 4) return;
  AItem.SetVisible("CustomerInfoHeader", false);
  AItem.SetTop("RemarksHeader", 27);
  AItem.SetTop("Remarks", 27);
}

void TProcessMain::OnTimer() {
  FTimer->SetEnabled(false);
  if (lvWorkNo == nullptr || lvWorkNo->ItemCount() < 2) return;
  const std::optional<std::int32_t> workNo =
      ParseInteger<std::int32_t>(lvWorkNo->Item(1).Value("WorkNo"));
  if (!workNo) return;
  SelectWork(TabWork, lvWorkGroup, FProcessLogin->LoginRec().WorkType.Value(), workNo.value());
}

TLoginRec TProcessMain::GetLastLoginRecord() {
  TLoginRec result;
  FProcessLogin->GetLastLoginRec(*FNrvProcess, TokenUserID(), result);
  return result;
}

void TProcessMain::GetWorkerGroups() {
  FLogger = FLoggerFactory->GetLogger();
  TWorkerGroupList list;
  FProcessLogin->FetchWorkCategories(*FNrvProcess, TWorkerGroupParams(), list);
  for (const TWorkerGroupRec& group : list)
    if (group.WorkGroupName) FLogger->LogRunInfo(kSender, group.WorkGroupName.value());
}

// ---- list fillers -----------------------------------------------------------------------------
// Each row became an item inserted at the top, then the header on top of all: the list shows
// the header and then the rows in the reverse of the table's order.

void TProcessMain::FillLoginList(IListView& AListView) const {
  TListViewContent content;
  content.Items.reserve(FDMemWorklog.RecordCount() + 1);
  content.Items.push_back(HeaderItem(std::string(kLoginListTitle)));
  FDMemWorklog.ForEachReversed([&](const TWorkLogRow& ARow) {
    TListViewItem item;
    item.SetValue("DateHeader", std::string(kDateHeader));
    item.SetValue("WorkInfoHeader", std::string(kWorkHeader));
    item.SetValue("DateFrom", AsText(ARow.ARBBYRJA));
    // An open clocking's end is the server's empty date, read as the date of its seconds.
    const bool open = ARow.ARBENDA && DateTimeToUnix(ARow.ARBENDA.value()) == UnixNullDate;
    item.SetValue("DateTo", open ? std::string() : AsText(ARow.ARBENDA));
    item.SetValue("WorkNo", AsText(ARow.CNYBYNR) + ":  " + AsText(ARow.WORKNAME));
    if (ARow.BSLAVARNR == 1) {
      item.SetValue("MainGroup", AsText(ARow.DSLAVARNR) + ":  " + AsText(ARow.MAINGROUPNAME));
      item.SetValue("SubGroup", AsText(ARow.ESJARNR) + ":  " + AsText(ARow.SUBGROUPNAME));
    }
    const std::string remark = AsText(ARow.FVIDMERKINGAR);
    if (!remark.empty()) {
      item.Height = 105;
      item.SetValue("RemarksHeader", std::string(kRemarkHeader));
      item.SetValue("Remarks", remark);
    } else {
      item.Height = 75;
      item.SetValue("RemarksHeader", "");
    }
    content.Items.push_back(std::move(item));
  });
  content.FailureText = ListFailureText(FWorkLogOutcome);
  AListView.SetContent(std::move(content));
}

void TProcessMain::FillWorkTypeList(IListView& AListView) const {
  TListViewContent content;
  content.Items.reserve(FDMemWorkType.RecordCount() + 1);
  content.Items.push_back(HeaderItem(std::string(kWorkTypeListTitle)));
  FDMemWorkType.ForEachReversed([&](const TWorkTypeRow& ARow) {
    TListViewItem item;
    item.Text = AsText(ARow.Name);
    item.Detail = AsText(ARow.ID);
    content.Items.push_back(std::move(item));
  });
  content.CentredText = true;
  if (content.Items.size() > 1) content.SelectedIndex = 1;
  content.FailureText = ListFailureText(FWorkTypeOutcome);
  AListView.SetContent(std::move(content));
}

void TProcessMain::FillWorkList(IListView& AListView) const {
  TListViewContent content;
  content.Items.reserve(FDMemWorkNo.RecordCount() + 1);
  content.Items.push_back(HeaderItem(std::string(kWorkListTitle)));
  FDMemWorkNo.ForEachReversed([&](const TWorkNoRow& ARow) {
    TListViewItem item;
    item.SetValue("WorkInfoHeader", std::string(kWorkHeader));
    const std::string workType = AsText(ARow.WorkType);
    const std::string account = AsText(ARow.CUSTACCOUNTNO);
    const std::string description = AsText(ARow.Description);
    item.SetValue("WorkType", workType);
    item.SetValue("WorkNo", AsText(ARow.ID));
    item.SetValue("WorkNoAndName", AsText(ARow.ID) + ": " + AsText(ARow.Name));
    // Ordinal comparisons of the texts: an account "00" or "A" is a customer, "0" and none
    // are not; the work types "1", "2", "10" and none carry their description, "3" does not.
    if (account > "0") {
      item.SetValue("CustomerID", account + ": " + AsText(ARow.CustomerName));
      item.SetValue("CustomerInfoHeader", std::string(kCustomerHeader));
    } else {
      item.SetValue("CustomerID", "");
      item.SetValue("CustomerInfoHeader", "");
    }
    if (workType < "3" && !description.empty()) {
      item.SetValue("RemarksHeader", std::string(kRemarkHeader));
      item.SetValue("Remarks", description);
    } else {
      item.SetValue("RemarksHeader", "");
    }
    item.Height = 90;
    content.Items.push_back(std::move(item));
  });
  if (content.Items.size() > 1) content.SelectedIndex = 1;
  content.FailureText = ListFailureText(FWorkNoOutcome);
  AListView.SetContent(std::move(content));
}

void TProcessMain::FillWorkGroupList(IListView& AListView, std::size_t ARowCount) const {
  std::vector<TListViewItem> rows;
  rows.reserve(std::max(FDMemWorkGroup.RecordCount(), ARowCount));
  FDMemWorkGroup.ForEachReversed([&](const TWorkGroupRow& ARow) {
    TListViewItem item;
    item.SetValue("WorkType", AsText(ARow.WORKTYPE));
    item.SetValue("WorkNo", AsText(ARow.WORKNO));
    item.SetValue("ParentGroup", AsText(ARow.PARENTGROUP));
    item.SetValue("WorkGroup", AsText(ARow.GROUPID));
    item.SetValue("Description", AsText(ARow.DESCRIPTION));
    item.SetValue("WorkGroupName", AsText(ARow.GROUPID) + ": " + AsText(ARow.NAME));
    item.SetValue("DataAreaID", AsText(ARow.DATAAREAID));
    item.SetValue("ChildCount", AsText(ARow.CHILDCOUNT));
    item.SetValue("WorkInfoHeader", std::string(kGroupHeader));
    item.SetValue("RemarksHeader", std::string(kDescriptionHeader));
    rows.push_back(std::move(item));
  });
  // A failed list is its header and the line that says so.
  while (!IsFailed(FWorkGroupOutcome) && rows.size() < ARowCount) {
    TListViewItem padding;
    padding.Height = 1;
    rows.push_back(std::move(padding));
  }
  TListViewContent content;
  content.Items.reserve(rows.size() + 1);
  content.Items.push_back(HeaderItem(std::string(kWorkGroupListTitle)));
  for (TListViewItem& item : rows) content.Items.push_back(std::move(item));
  if (content.Items.size() > 1) content.SelectedIndex = 1;
  content.FailureText = ListFailureText(FWorkGroupOutcome);
  AListView.SetContent(std::move(content));
}

}  // namespace tidora
