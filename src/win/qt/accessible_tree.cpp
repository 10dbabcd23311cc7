// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/accessible_tree.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "win/accessibility_api.h"
#include "win/desktop.h"
#include "win/qt/client_view.h"
#include "win/qt/qt_text.h"
#include "win/qt/top_level_view.h"
#include "win/qt/window_painter.h"
#include "win/win_styles.h"
#include "win/window_api.h"

namespace {

// A node below a client view: a layer window (part -1) or one of the
// parts its owner describes.
using NodeKey = std::pair<HWND, int>;

// The view that shows each root window of the layer. The pointers are not owned;
// RegisterClientView and UnregisterClientView keep the entries in step with the views.
std::map<HWND, ClientView*>& ClientViews() {
    static std::map<HWND, ClientView*> views;
    return views;
}

// The nodes made so far, by Qt's id and not by pointer, since Qt's cache may have dropped one.
// Keys sort by window and then part, so a window's own node (-1) stands right before its parts;
// ForgetNodes relies on that order.
std::map<NodeKey, QAccessible::Id>& Nodes() {
    static std::map<NodeKey, QAccessible::Id> nodes;
    return nodes;
}

// Works for a window at any depth, by way of its root. Null means the window is gone or its root
// has no view, and callers then have nothing to show or click.
ClientView* ClientViewOf(HWND window) {
    if (!IsWindow(window)) return nullptr;
    const auto found = ClientViews().find(GetAncestor(window, GA_ROOT));
    return found == ClientViews().end() ? nullptr : found->second;
}

// Declared ahead because the tree is built on demand in a circle: a node asks for its children or
// parent here, and this makes further nodes.
QAccessibleInterface* NodeFor(HWND window, int part);

// Where a rectangle in the layer's screen coordinates is on Qt's screen.
QRect OnScreen(HWND window, const RECT& layer) {
    ClientView* view = ClientViewOf(window);
    if (view == nullptr) return {};
    // Both origins name the same spot, the root's client corner. With it at (100, 50) in the layer
    // and at (300, 200) on Qt's screen, everything moves by (200, 150).
    const QPoint rootOrigin = ClientOriginOnScreen(GetAncestor(window, GA_ROOT));
    const QPoint offset = view->mapToGlobal(QPoint(0, 0)) - rootOrigin;
    // A RECT's right and bottom lie just outside it, while QRect's corner points are both inside,
    // hence the - 1: left 10 and right 20 stay 10 pixels wide.
    return QRect(QPoint(layer.left, layer.top), QPoint(layer.right - 1, layer.bottom - 1))
        .translated(offset);
}

// The layer's windows a reader is shown: visible ones, less the pictures
// and frames that only decorate.
bool Shown(HWND window) {
    if (!IsWindowVisible(window)) return false;
    // A window that gives no look still counts as shown; only a known static frame is left out.
    ControlLook look;
    if (GetControlLook(window, &look) && look.kind == ControlKind::kStaticFrame) return false;
    return true;
}

// Goes from the top of the z-order down. The list is made anew at each call, so a child's index
// holds only until windows are shown, hidden, restacked or destroyed.
std::vector<HWND> ShownChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (Shown(child)) children.push_back(child);
    }
    return children;
}

// Children of a window's node: its shown child windows, then its parts.
int ChildCountOf(HWND window) {
    return static_cast<int>(ShownChildren(window).size() + GetWindowAccessibleParts(window).size());
}

// Windows take the first indexes and parts follow. With 3 shown children and 2 parts, index 2 is
// the last window, 3 is part 0, 4 is part 1, and 5 gives null.
QAccessibleInterface* ChildOf(HWND window, int index) {
    if (index < 0) return nullptr;
    const std::vector<HWND> children = ShownChildren(window);
    if (index < static_cast<int>(children.size())) return NodeFor(children[index], -1);
    const int part = index - static_cast<int>(children.size());
    if (part < static_cast<int>(GetWindowAccessibleParts(window).size()))
        return NodeFor(window, part);
    return nullptr;
}

// Comparing pointers is enough because NodeFor hands out the same node while Qt's cache holds it.
// The search may create nodes for the siblings it passes.
int IndexOfChild(HWND window, const QAccessibleInterface* child) {
    for (int i = 0, n = ChildCountOf(window); i < n; ++i) {
        if (ChildOf(window, i) == child) return i;
    }
    return -1;
}

// The point is in Qt's screen coordinates, as rect() answers. The first hit wins, so a higher
// sibling comes before a lower one, and child windows before the parts drawn beneath them.
QAccessibleInterface* ChildAtPoint(HWND window, int x, int y) {
    for (int i = 0, n = ChildCountOf(window); i < n; ++i) {
        QAccessibleInterface* child = ChildOf(window, i);
        if (child != nullptr && child->rect().contains(x, y)) return child;
    }
    return nullptr;
}

// The text a control shows, without the '&' that marks its mnemonic.
QString ShownText(const std::string& text, bool mnemonics) {
    QString shown = QtText(text);
    if (!mnemonics) return shown;
    QString plain;
    for (int i = 0; i < shown.size(); ++i) {
        // Skips the mark and keeps the character after it: "&Save" gives "Save" and "A && B" gives
        // "A & B". A lone '&' at the very end stays.
        if (shown[i] == '&' && i + 1 < shown.size()) ++i;
        plain += shown[i];
    }
    return plain;
}

// A press given through the reader is a click at `client`, only while
// the window itself is there to take it: not while a modal dialog holds
// its top-level window, and not where another window covers it, which the
// click would reach instead.
void ClickAt(HWND window, POINT client) {
    ClientView* view = ClientViewOf(window);
    if (view == nullptr || !IsWindowEnabled(GetAncestor(window, GA_ROOT))) return;
    if (!ClientToScreen(window, &client)) return;
    HWND hit = WindowFromPoint(client);
    // A hit on a descendant counts as the window's own, since it lies inside it. A hit on nothing,
    // or on an unrelated window, drops the click.
    if (hit != window && !IsChild(window, hit)) return;
    view->QueueClick(client);
}

// A child window of the layer.
class WindowNode : public QAccessibleInterface,
                   public QAccessibleActionInterface,
                   public QAccessibleValueInterface {
  public:
    // Holds just the handle and asks the layer afresh at each call, so nothing here goes stale.
    // The window may be gone before the node is, which is why the answers below allow for a failed
    // lookup.
    explicit WindowNode(HWND window) : window_(window) {}

    bool isValid() const override { return IsWindow(window_) && ClientViewOf(window_) != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        ClientView* view = ClientViewOf(window_);
        return view ? view->window()->windowHandle() : nullptr;
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    // Answers the focused window itself at whatever depth below this one, not the direct child
    // that leads to it. IsChild is false for the window itself, so a node never names itself.
    QAccessibleInterface* focusChild() const override {
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(window_, focus) || !Shown(focus)) return nullptr;
        return NodeFor(focus, -1);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return ChildAtPoint(window_, x, y);
    }
    QAccessibleInterface* parent() const override {
        if (!IsWindow(window_)) return nullptr;
        HWND parent = GetAncestor(window_, GA_PARENT);
        // A root window has no node of this class: the client view's interface stands for it. A
        // child directly below the root therefore answers that interface, which keeps parent() in
        // agreement with ClientViewNode::child().
        if (parent != nullptr && parent != GetAncestor(window_, GA_ROOT) &&
            parent != GetDesktopWindow())
            return NodeFor(parent, -1);
        return QAccessible::queryAccessibleInterface(ClientViewOf(window_));
    }
    QAccessibleInterface* child(int index) const override { return ChildOf(window_, index); }
    int childCount() const override { return IsWindow(window_) ? ChildCountOf(window_) : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return IndexOfChild(window_, child);
    }

    QString text(QAccessible::Text t) const override {
        ControlLook look;
        if (!GetControlLook(window_, &look)) return {};
        if (t == QAccessible::Name) {
            if (look.kind == ControlKind::kStaticIcon) return {};  // its text names the icon
            // Just push buttons and static texts without SS_NOPREFIX treat '&' as a mark. Other
            // texts, such as a child window's title "Cut & Paste", are read out whole.
            const bool mnemonics =
                (look.kind == ControlKind::kPushButton || look.kind == ControlKind::kStaticText) &&
                !(look.kind == ControlKind::kStaticText && (look.style & SS_NOPREFIX));
            return ShownText(look.text, mnemonics);
        }
        if (t == QAccessible::Value && look.kind == ControlKind::kProgressBar)
            return QString::number(look.position);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        RECT outer{};
        if (!GetWindowRect(window_, &outer)) return {};
        return OnScreen(window_, outer);
    }
    QAccessible::Role role() const override {
        ControlLook look;
        if (!GetControlLook(window_, &look)) return QAccessible::NoRole;
        switch (look.kind) {
            case ControlKind::kPushButton:
                return QAccessible::Button;
            case ControlKind::kStaticText:
                return QAccessible::StaticText;
            case ControlKind::kStaticIcon:
                return QAccessible::Graphic;
            case ControlKind::kProgressBar:
                return QAccessible::ProgressBar;
            default:
                break;
        }
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared;
        // otherwise a plain bordered pane would pass for a window.
        if (look.exStyle & WS_EX_MDICHILD || (look.style & WS_CAPTION) == WS_CAPTION)
            return QAccessible::Window;
        return QAccessible::Pane;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        ControlLook look;
        if (!GetControlLook(window_, &look)) {
            state.invalid = true;
            return state;
        }
        state.disabled = !look.enabled;
        state.focused = look.focused;
        if (look.kind == ControlKind::kPushButton) {
            state.focusable = true;
            state.pressed = look.pressed;
            state.defaultButton = (look.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        }
        // The look's caption state is passed on only for nodes that read as windows; a pane or
        // control never reports itself active.
        if (role() == QAccessible::Window) state.active = look.captionActive;
        return state;
    }
    // Qt learns here what a node can do, so only buttons offer actions and only progress bars a
    // value, though the class has both sets of methods. The casts matter: each base lies at its
    // own address in the object, and a void pointer cannot be adjusted later.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && role() == QAccessible::Button)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && role() == QAccessible::ProgressBar)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // A push button is pressed by a click at its middle.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        RECT client{};
        if (name != pressAction() || !GetClientRect(window_, &client)) return;
        // A client rectangle starts at (0, 0), so right and bottom are its size: a button of 75 by
        // 23 is clicked at (37, 11).
        ClickAt(window_, POINT{client.right / 2, client.bottom / 2});
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // A progress bar's position in its range; only shown, never set.
    QVariant currentValue() const override { return LookValue(&ControlLook::position); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return LookValue(&ControlLook::high); }
    QVariant minimumValue() const override { return LookValue(&ControlLook::low); }
    QVariant minimumStepSize() const override { return 1; }

  private:
    // Reads one number of the current look, chosen by member pointer. An invalid QVariant, rather
    // than 0, tells Qt that there is no value when the look cannot be had.
    QVariant LookValue(int ControlLook::*field) const {
        ControlLook look;
        return GetControlLook(window_, &look) ? QVariant(look.*field) : QVariant();
    }

    HWND window_;
};

// A part a window's owner draws into it.
class PartNode : public QAccessibleInterface,
                 public QAccessibleActionInterface,
                 public QAccessibleValueInterface {
  public:
    // The part is known by its place in the owner's list alone. Once the owner reorders the list
    // the same index means another part, so AccessiblePartsChanged throws these nodes away then.
    PartNode(HWND window, int part) : window_(window), part_(part) {}

    bool isValid() const override { return Part().has_value() && ClientViewOf(window_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        ClientView* view = ClientViewOf(window_);
        return view ? view->window()->windowHandle() : nullptr;
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        if (!IsWindow(window_)) return nullptr;
        // Parts of a root window hang directly below the client view, which stands for the root;
        // asking NodeFor here would make a second node for the same window.
        if (GetAncestor(window_, GA_ROOT) == window_)
            return QAccessible::queryAccessibleInterface(ClientViewOf(window_));
        return NodeFor(window_, -1);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        const std::optional<AccessiblePart> part = Part();
        if (!part) return {};
        if (t == QAccessible::Name) return QtText(part->name);
        if (t == QAccessible::Value && part->role == AccessibleRole::kSlider)
            return QtText(part->valueText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const std::optional<AccessiblePart> part = Part();
        if (!part) return {};
        RECT where = part->rect;
        // The owner gives the rectangle in client coordinates. It goes first to the layer's screen
        // and then, in OnScreen, to Qt's.
        POINT topLeft{where.left, where.top}, bottomRight{where.right, where.bottom};
        if (!ClientToScreen(window_, &topLeft) || !ClientToScreen(window_, &bottomRight)) return {};
        return OnScreen(window_, RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    }
    QAccessible::Role role() const override {
        const std::optional<AccessiblePart> part = Part();
        if (!part) return QAccessible::NoRole;
        return part->role == AccessibleRole::kSlider ? QAccessible::Slider : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const std::optional<AccessiblePart> part = Part();
        if (!part) {
            state.invalid = true;
            return state;
        }
        // A part cannot be used while its window is disabled, even if the owner calls it enabled.
        // doAction and setCurrentValue both go by this state.
        state.disabled = !part->enabled || !IsWindowEnabled(window_);
        if (part->role == AccessibleRole::kToggleButton) {
            // A toggle that is on reads as pressed too: AT-SPI's toggle
            // buttons say so, and Qt's bridge knows no toggle button role.
            state.checkable = true;
            state.checked = part->checked;
            state.pressed = part->checked;
        }
        return state;
    }
    // The two are exclusive: a slider offers a value and no action, any other part an action and
    // no value. A part that is gone offers neither.
    void* interface_cast(QAccessible::InterfaceType type) override {
        const std::optional<AccessiblePart> part = Part();
        if (!part) return nullptr;
        if (type == QAccessible::ActionInterface && part->role != AccessibleRole::kSlider)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && part->role == AccessibleRole::kSlider)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // A button part is pressed by a click at its middle.
    QStringList actionNames() const override {
        const std::optional<AccessiblePart> part = Part();
        if (!part) return {};
        return {part->role == AccessibleRole::kToggleButton ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        const std::optional<AccessiblePart> part = Part();
        // The name must be the one on offer, so a toggle answers to the toggle action and ignores
        // a press.
        if (!part || !actionNames().contains(name) || state().disabled) return;
        ClickAt(window_, POINT{(part->rect.left + part->rect.right) / 2,
                               (part->rect.top + part->rect.bottom) / 2});
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override { return Value(&AccessiblePart::value); }
    // A new value is a click where the slider takes it, to the pixel.
    void setCurrentValue(const QVariant& value) override {
        const std::optional<AccessiblePart> part = Part();
        if (!part || part->role != AccessibleRole::kSlider || !value.canConvert<double>() ||
            state().disabled)
            return;
        const double span = part->maximum - part->minimum;
        // An empty range would divide by zero, so it counts as the slider's start. Values outside
        // the range are held to its ends.
        double fraction = span > 0 ? (value.toDouble() - part->minimum) / span : 0;
        fraction = std::clamp(fraction, 0.0, 1.0);
        // The 0.5 rounds to the nearest pixel. For a range of 0 to 200 over x 10 to 110, the value
        // 50 is a fraction of 0.25 and gives 10 + 25 = 35.
        const int x =
            part->minimumX + static_cast<int>(fraction * (part->maximumX - part->minimumX) + 0.5);
        ClickAt(window_, POINT{x, (part->rect.top + part->rect.bottom) / 2});
    }
    QVariant maximumValue() const override { return Value(&AccessiblePart::maximum); }
    QVariant minimumValue() const override { return Value(&AccessiblePart::minimum); }
    QVariant minimumStepSize() const override { return Value(&AccessiblePart::step); }

  private:
    // Fetches the owner's description anew each time, so a caller that needs several fields keeps
    // one result and reads them all from it. Empty when the list has become too short for this
    // index.
    std::optional<AccessiblePart> Part() const {
        std::vector<AccessiblePart> parts = GetWindowAccessibleParts(window_);
        if (part_ < 0 || part_ >= static_cast<int>(parts.size())) return std::nullopt;
        return std::move(parts[part_]);
    }
    QVariant Value(double AccessiblePart::*field) const {
        const std::optional<AccessiblePart> part = Part();
        return part ? QVariant((*part).*field) : QVariant();
    }

    HWND window_;
    int part_;
};

// Gives the one node for a window (part -1) or part, making it at first need. It does not check
// that the part exists; a node for a missing part reports itself invalid.
QAccessibleInterface* NodeFor(HWND window, int part) {
    if (window == nullptr || !IsWindow(window)) return nullptr;
    const NodeKey key{window, part};
    const auto found = Nodes().find(key);
    if (found != Nodes().end()) {
        if (QAccessibleInterface* node = QAccessible::accessibleInterface(found->second))
            return node;
        // Qt no longer knows this id, so the entry is stale and a new node takes its place below.
        Nodes().erase(found);
    }
    QAccessibleInterface* node =
        part < 0 ? static_cast<QAccessibleInterface*>(new WindowNode(window))
                 : static_cast<QAccessibleInterface*>(new PartNode(window, part));
    // Qt's cache owns the node from here; we delete it when it goes.
    Nodes()[key] = QAccessible::registerAccessibleInterface(node);
    return node;
}

// Forgets the nodes of `window` (its parts from `firstPart` on; -1: the
// window's own node too), telling the reader they went.
void ForgetNodes(HWND window, int firstPart) {
    auto& nodes = Nodes();
    // The map's order makes this one run of entries: from -1 it starts at the window's own node,
    // from 0 at its first part, and it ends at the next window. Only keys are compared, so it
    // works for a window already destroyed.
    for (auto at = nodes.lower_bound(NodeKey{window, firstPart});
         at != nodes.end() && at->first.first == window;) {
        if (QAccessibleInterface* node = QAccessible::accessibleInterface(at->second)) {
            // Sent before the deletion, because the event needs a live node to speak for.
            QAccessibleEvent gone(node, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&gone);
        }
        // This frees the node, so no pointer got from NodeFor earlier may be used after it.
        QAccessible::deleteAccessibleInterface(at->second);
        at = nodes.erase(at);
    }
}

// The client view: its children are the root window's shown children and
// the parts of the root window itself.
class ClientViewNode : public QAccessibleWidget {
  public:
    explicit ClientViewNode(ClientView* view) : QAccessibleWidget(view, QAccessible::Client) {}

    // The cast holds because ClientViewFactory makes this node for a ClientView and nothing else.
    HWND Root() const { return static_cast<ClientView*>(widget())->layerWindow(); }

    QAccessibleInterface* child(int index) const override { return ChildOf(Root(), index); }
    int childCount() const override { return IsWindow(Root()) ? ChildCountOf(Root()) : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return IndexOfChild(Root(), child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return ChildAtPoint(Root(), x, y);
    }
    QAccessibleInterface* focusChild() const override {
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(Root(), focus) || !Shown(focus)) return nullptr;
        return NodeFor(focus, -1);
    }
    // The name comes from the layer's root window, not from the Qt widget; other texts are left to
    // Qt.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        ControlLook look;
        return GetControlLook(Root(), &look) ? QtText(look.text) : QString();
    }
};

// A top-level window of the layer is a frame, or a dialog for the
// dialog class; Qt's own default would make it a mere client area.
bool IsDialogWindow(HWND window) {
    // "#32770" is the platform's class name for dialogs. A longer class name is cut to the
    // buffer's 15 characters and so cannot match by accident.
    char name[16] = {};
    return GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == "#32770";
}

QAccessibleInterface* ClientViewFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ClientView*>(object)) return new ClientViewNode(view);
    if (auto* view = qobject_cast<TopLevelView*>(object))
        return new QAccessibleWidget(
            view, IsDialogWindow(view->window()) ? QAccessible::Dialog : QAccessible::Window);
    // Null means the object is not ours, and Qt goes on to its other ways of making an interface.
    return nullptr;
}

}  // namespace

void InstallAccessibleTree() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(ClientViewFactory); });
}

// Until this has run, no window under the root is found by ClientViewOf, so none can be placed on
// the screen or clicked. The pointer is kept bare: unregister before the view is deleted.
void RegisterClientView(HWND root, ClientView* view) { ClientViews()[root] = view; }

void UnregisterClientView(HWND root) {
    // The nodes below it go with it; the windows that went are forgotten
    // already, one by one.
    std::vector<HWND> windows;
    // Windows are gathered first because ForgetNodes erases from the very map walked here. One
    // with several nodes is listed several times, and the later rounds find nothing left.
    for (const auto& [key, id] : Nodes()) {
        if (!IsWindow(key.first) || GetAncestor(key.first, GA_ROOT) == root)
            windows.push_back(key.first);
    }
    for (HWND window : windows) ForgetNodes(window, -1);
    // Comes last so that nodes can still find their view while the reader is told they are going.
    ClientViews().erase(root);
}

void AccessibleWindowChanged(HWND window, unsigned what) {
    // Comes before the check for an active reader: nodes made earlier must go even if no reader
    // listens now, or they would outlive their window.
    if (what & kWindowDestroyed) {
        ForgetNodes(window, -1);
        return;
    }
    if (!QAccessible::isActive() || ClientViewOf(window) == nullptr ||
        GetAncestor(window, GA_ROOT) == window)
        return;
    // The other bits are passed over here, since a reader that meets a new node reads its name,
    // place and state from it anyway.
    if (what & (kWindowCreated | kWindowVisibility)) {
        if (!Shown(window)) {
            ForgetNodes(window, -1);
        } else if (QAccessibleInterface* node = NodeFor(window, -1)) {
            QAccessibleEvent came(node, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&came);
        }
        return;
    }
    // Asks the map and not NodeFor, which would create the node just to report a change in it.
    if (!Nodes().count(NodeKey{window, -1})) return;  // no reader has seen it yet
    QAccessibleInterface* node = NodeFor(window, -1);
    if (node == nullptr) return;
    if (what & kWindowCaption) {
        QAccessibleEvent named(node, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    if (what & kWindowGeometry) {
        QAccessibleEvent moved(node, QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&moved);
    }
    if (what & (kWindowEnabled | kWindowActivation)) {
        // In a state change event a set flag means that this state changed, not that it is now on.
        // Enabling a window therefore also sends disabled = true, and the reader gets the new
        // value from state().
        QAccessible::State changed;
        changed.disabled = (what & kWindowEnabled) != 0;
        changed.active = (what & kWindowActivation) != 0;
        QAccessibleStateChangeEvent event(node, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessiblePartsChanged(HWND window, const std::vector<unsigned>& changes,
                            std::size_t wereDescribed) {
    if (!QAccessible::isActive() || ClientViewOf(window) == nullptr) return;
    // `changes` has one entry per part as described now. A different count, say 3 before and 4
    // now, is treated as a reorder, because the old indexes can no longer be matched to parts.
    const bool reordered = changes.size() != wereDescribed ||
                           std::any_of(changes.begin(), changes.end(),
                                       [](unsigned what) { return what & kPartsReordered; });
    if (reordered) {
        // Starting at 0 spares the window's own node; just its parts are dropped and made again.
        ForgetNodes(window, 0);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (QAccessibleInterface* node = NodeFor(window, static_cast<int>(i))) {
                QAccessibleEvent came(node, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&came);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const unsigned what = changes[i];
        // Parts without changes and parts no reader has met are passed over, so no node is made
        // merely to announce something about it.
        if (what == 0 || !Nodes().count(NodeKey{window, static_cast<int>(i)})) continue;
        QAccessibleInterface* node = NodeFor(window, static_cast<int>(i));
        if (node == nullptr) continue;
        if (what & kPartName) {
            QAccessibleEvent named(node, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
        if (what & kPartState) {
            QAccessible::State changed;
            // kPartState does not say which state changed, so all three are flagged as possibly
            // changed.
            changed.checked = true;
            changed.pressed = true;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(node, changed);
            QAccessible::updateAccessibility(&event);
        }
        if (what & kPartValue) {
            // The event carries the new value itself. Only sliders have a value interface; for
            // other parts it is null, and an empty value is sent.
            QAccessibleValueChangeEvent event(
                node, node->valueInterface() ? node->valueInterface()->currentValue() : QVariant());
            QAccessible::updateAccessibility(&event);
        }
        if (what & kPartLocation) {
            QAccessibleEvent moved(node, QAccessible::LocationChanged);
            QAccessible::updateAccessibility(&moved);
        }
    }
}
