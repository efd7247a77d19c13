#pragma once
// What the application core needs of the window: pages, the page control that shows one of
// them, list views and a timer. The window implements these over its toolkit; tests implement
// them with plain fakes. Nothing here knows a toolkit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tidora {

// A page of the window's page control. Pages are compared by identity (their address); the
// page order also reads the component name in one place.
class TTabItem {
 public:
  explicit TTabItem(std::string AName) : FName(std::move(AName)) {}
  virtual ~TTabItem() = default;
  TTabItem(const TTabItem&) = delete;
  TTabItem& operator=(const TTabItem&) = delete;

  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

// The window's page control.
class ITabControl {
 public:
  virtual ~ITabControl() = default;
  // Makes ATab the page shown; a null page changes nothing.
  virtual void SetActiveTab(TTabItem* ATab) = 0;
  virtual TTabItem* ActiveTab() const = 0;
};

enum class TListItemPurpose { None, Header };

// One list item: its text and detail (the work-type list), its height, and the named values
// the item's appearance draws or hides ("WorkNo", "RemarksHeader", ...), in the order they
// were set.
struct TListViewItem {
  TListItemPurpose Purpose = TListItemPurpose::None;
  std::string Text;
  std::string Detail;
  std::int32_t Height = 0;  // 0: the list's own item height
  std::vector<std::pair<std::string, std::string>> Values;

  // The value of AName; the empty text when the item has none.
  const std::string& Value(std::string_view AName) const {
    static const std::string kEmpty;
    for (const auto& [name, value] : Values)
      if (name == AName) return value;
    return kEmpty;
  }
  bool HasValue(std::string_view AName) const {
    for (const auto& entry : Values)
      if (entry.first == AName) return true;
    return false;
  }
  // Sets AName, replacing an earlier value of the same name.
  void SetValue(std::string_view AName, std::string AValue) {
    for (auto& [name, value] : Values) {
      if (name == AName) {
        value = std::move(AValue);
        return;
      }
    }
    Values.emplace_back(std::string(AName), std::move(AValue));
  }
};

// Everything a list shows, top first: the fillers build the whole list and hand it over in
// one step, so a long list is not rebuilt item by item.
struct TListViewContent {
  std::vector<TListViewItem> Items;
  std::int32_t SelectedIndex = -1;  // -1: nothing selected
  bool CentredText = false;         // header and item texts as wide as the list, centred
  // Shown under the header in place of rows: why the list has none (its fetch failed). Empty
  // for a list that came, also one without rows.
  std::string FailureText;
};

class IListView {
 public:
  virtual ~IListView() = default;
  // Replaces every item of the list.
  virtual void SetContent(TListViewContent AContent) = 0;
  virtual std::int32_t ItemCount() const = 0;
  // AIndex from 0 (the header) to ItemCount() - 1.
  virtual const TListViewItem& Item(std::int32_t AIndex) const = 0;
};

// The drawing objects of one item of the work list, as its appearance lays them out.
class IListItemObjects {
 public:
  virtual ~IListItemObjects() = default;
  virtual std::string Text(std::string_view AObject) const = 0;
  virtual void SetVisible(std::string_view AObject, bool AVisible) = 0;
  virtual void SetTop(std::string_view AObject, double ATop) = 0;
};

// A timer of the window's event loop. Its handler runs only from that loop.
class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetEnabled(bool AEnabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(std::int32_t AMilliseconds) = 0;
  virtual std::int32_t Interval() const = 0;
  virtual void SetOnTimer(std::function<void()> AHandler) = 0;
};

using ITimerPtr = std::unique_ptr<ITimer>;
using TTimerFactory = std::function<ITimerPtr()>;

// A timer that keeps its settings and never fires on its own: the core's default until the
// window hands over one of its event loop. Fire() runs the handler (tests).
class TManualTimer final : public ITimer {
 public:
  void SetEnabled(bool AEnabled) override { FEnabled = AEnabled; }
  bool Enabled() const override { return FEnabled; }
  void SetInterval(std::int32_t AMilliseconds) override { FInterval = AMilliseconds; }
  std::int32_t Interval() const override { return FInterval; }
  void SetOnTimer(std::function<void()> AHandler) override { FHandler = std::move(AHandler); }
  void Fire() {
    if (FHandler) FHandler();
  }

 private:
  bool FEnabled = false;
  std::int32_t FInterval = 1000;
  std::function<void()> FHandler;
};

}  // namespace tidora
