// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader sees of the program on a real screen (Xvfb), through
// AT-SPI on a session bus of the test's own: the movie window named by its
// caption, its controller's buttons and slider with their states and the
// movie's time, the events that tell of their changes, presses and values
// given through AT-SPI, which go the way of a click, and a dialog of the
// layer's own.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/wait.h"
#include "support/x_screen.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgramName = "kazmo-clip-converter";

// One node of the tree as accessible_tree.py dumps it.
struct Node {
    std::string path;
    std::string role;
    std::string name;
    std::vector<std::string> states;
    std::optional<double> value;
    double minimum = 0, maximum = 0;
    WindowGeometry extents;

    bool Has(const std::string& state) const {
        for (const std::string& s : states)
            if (s == state) return true;
        return false;
    }
    // Below `other` in the tree.
    bool Under(const Node& other) const {
        return path.size() > other.path.size() &&
               path.compare(0, other.path.size(), other.path) == 0 &&
               (other.path.empty() || path[other.path.size()] == '/');
    }
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

ProcessResult Walker(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"30", "/usr/bin/python3", KAZMO_ACCESSIBLE_TREE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProcess("timeout", all);
}

// The program's tree now; empty while the program is not on the bus.
std::vector<Node> Tree() {
    const ProcessResult dumped = Walker({"dump", kProgramName});
    std::vector<Node> nodes;
    if (dumped.exitCode != 0) return nodes;
    for (const std::string& line : Split(dumped.out, '\n')) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() < 7) continue;
        Node node;
        node.path = fields[0];
        node.role = fields[1];
        node.name = fields[2];
        node.states = Split(fields[3], ',');
        if (!fields[4].empty()) node.value = std::strtod(fields[4].c_str(), nullptr);
        const std::vector<std::string> range = Split(fields[5], ':');
        if (range.size() == 2) {
            node.minimum = std::strtod(range[0].c_str(), nullptr);
            node.maximum = std::strtod(range[1].c_str(), nullptr);
        }
        const std::vector<std::string> box = Split(fields[6], ',');
        if (box.size() == 4)
            node.extents = {std::atoi(box[0].c_str()), std::atoi(box[1].c_str()),
                            std::atoi(box[2].c_str()), std::atoi(box[3].c_str())};
        nodes.push_back(node);
    }
    return nodes;
}

std::optional<Node> Find(const std::vector<Node>& tree, const std::string& role,
                         const std::string& name, const Node* under = nullptr) {
    for (const Node& node : tree) {
        if (node.role == role && node.name.find(name) != std::string::npos &&
            (under == nullptr || node.Under(*under)))
            return node;
    }
    return std::nullopt;
}

std::string Describe(const std::vector<Node>& tree) {
    std::string text;
    for (const Node& node : tree) {
        text += node.path + " " + node.role + " \"" + node.name + "\"";
        for (const std::string& state : node.states) text += " " + state;
        if (node.value) text += " = " + std::to_string(*node.value);
        text += "\n";
    }
    return text;
}

// A session bus of the test's own, on which the accessibility bus is
// started when the program asks for it; ended with the test.
class SessionBus {
  public:
    SessionBus() {
        const ProcessResult started = RunProcess(
            "dbus-daemon", {"--session", "--fork", "--print-address=1", "--print-pid=1"});
        const std::vector<std::string> lines = Split(started.out, '\n');
        if (started.exitCode != 0 || lines.size() < 2) return;
        address_ = lines[0];
        pid_ = std::atoi(lines[1].c_str());
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~SessionBus() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool running() const { return pid_ > 0 && !address_.empty(); }

  private:
    std::string address_;
    int pid_ = 0;
};

struct EndsTheProgram {
    std::future<ProcessResult>& program;
    ~EndsTheProgram() {
        if (program.valid() && program.wait_for(0s) != std::future_status::ready)
            (void)Xdotool({"search", "--name", "^Kazmo Clip Converter$", "windowkill"});
    }
};

class AccessibilityOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        if (RunProcess("/usr/bin/python3", {KAZMO_ACCESSIBLE_TREE}).exitCode != 2)
            GTEST_SKIP() << "AT-SPI's Python bindings are not installed (gir1.2-atspi-2.0)";
        ASSERT_TRUE(bus_.running()) << "no session bus (dbus-daemon)";
    }

    // The tree once `ready` holds for it; the last one read either way.
    std::vector<Node> TreeWhen(const std::function<bool(const std::vector<Node>&)>& ready) {
        std::vector<Node> tree;
        (void)WaitUntil(
            [&] {
                tree = Tree();
                return ready(tree);
            },
            kWaitLimit, 50ms);
        return tree;
    }

    SessionBus bus_;
};

// The node `name` of `role` below `under`, as the tree is now.
std::optional<Node> NodeNow(const std::string& role, const std::string& name, const Node& under) {
    return Find(Tree(), role, name, &under);
}

// The program on the X server with AT-SPI on; never left running when a
// check fails (EndsTheProgram).
std::future<ProcessResult> StartProgram(std::vector<std::string> arguments) {
    return std::async(std::launch::async, [arguments] {
        std::vector<std::string> all{"120",
                                     "env",
                                     "QT_QPA_PLATFORM=xcb",
                                     "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                                     "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                     KAZMO_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunProcess("timeout", all);
    });
}

void Quit(std::future<ProcessResult>& program) {
    const std::string frameWindow = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_TRUE(KeysTo(frameWindow, {"ctrl+q"}));
    ASSERT_EQ(program.wait_for(60s), std::future_status::ready) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.get().exitCode, 0);
}

// A dialog of the layer's own: its texts as labels, the icon without the
// resource name it was made from, and its button pressed through AT-SPI.
TEST_F(AccessibilityOnScreen, TheAboutBoxShowsItsTextsAndItsButton) {
    std::future<ProcessResult> program = StartProgram({});
    EndsTheProgram ender{program};
    std::vector<Node> tree = TreeWhen([](const std::vector<Node>& nodes) {
        return Find(nodes, "menu item", "About").has_value();
    });
    const std::optional<Node> about = Find(tree, "menu item", "About");
    ASSERT_TRUE(about) << "no About item in\n" << Describe(tree);
    ASSERT_EQ(Walker({"do", kProgramName, about->path, "Press"}).exitCode, 0);
    tree = TreeWhen([](const std::vector<Node>& nodes) {
        return Find(nodes, "push button", "OK").has_value();
    });
    const std::optional<Node> dialog = Find(tree, "dialog", "About Kazmo Clip Converter");
    ASSERT_TRUE(dialog) << "no About box in\n" << Describe(tree);
    for (const char* text :
         {"Kazmo Clip Converter v1.0", "Licence: GNU GPL 3 or later", "Help: run it with --help"}) {
        SCOPED_TRACE(text);
        const std::optional<Node> label = Find(tree, "label", text, &*dialog);
        ASSERT_TRUE(label) << "not in\n" << Describe(tree);
        EXPECT_EQ(label->name, text);
    }
    const std::optional<Node> icon = Find(tree, "image", "", &*dialog);
    ASSERT_TRUE(icon) << "no icon in\n" << Describe(tree);
    EXPECT_EQ(icon->name, "");
    const std::optional<Node> ok = Find(tree, "push button", "OK", &*dialog);
    ASSERT_TRUE(ok) << "no OK button in\n" << Describe(tree);
    EXPECT_EQ(ok->name, "OK");
    EXPECT_TRUE(ok->Has("focusable"));
    EXPECT_GT(ok->extents.width, 20);
    ASSERT_EQ(Walker({"do", kProgramName, ok->path, "Press"}).exitCode, 0);
    EXPECT_TRUE(WaitForNoWindow("^About Kazmo Clip Converter$")) << "OK did not end the About box";
    Quit(program);
}

TEST_F(AccessibilityOnScreen, AMovieWindowShowsItsCaptionAndItsControllersParts) {
    const std::string movie =
        (std::filesystem::current_path() / "accessibility-movie.mov").string();
    const ProcessResult made = RunProcess(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t",
                   "3", "-c:v", "mjpeg", "-q:v", "3", movie});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::future<ProcessResult> program = StartProgram({movie});
    EndsTheProgram ender{program};
    // Opening a file offers it to the export dialog first: cancelled.
    const std::string exportWindow = WaitForWindow("^Export");
    ASSERT_FALSE(exportWindow.empty()) << "no export dialog came up";
    ASSERT_TRUE(KeysTo(exportWindow, {"Escape"}));
    ASSERT_TRUE(WaitForNoWindow("^Export")) << "Escape did not close the export dialog";

    std::vector<Node> tree = TreeWhen(
        [](const std::vector<Node>& nodes) { return Find(nodes, "slider", "Time").has_value(); });
    const std::optional<Node> frame = Find(tree, "frame", "Kazmo Clip Converter");
    ASSERT_TRUE(frame) << "no frame window in\n" << Describe(tree);
    const std::optional<Node> window = Find(tree, "frame", "accessibility-movie", &*frame);
    ASSERT_TRUE(window) << "no movie window named by its caption in\n" << Describe(tree);

    // The controller's parts, below the movie's window, in the bar's order.
    struct Expected {
        const char* role;
        const char* name;
    };
    const Expected parts[] = {{"push button", "Mute"},
                              {"push button", "Play"},
                              {"slider", "Time"},
                              {"push button", "Step Back"},
                              {"push button", "Step Forward"}};
    std::string previous;
    for (const Expected& part : parts) {
        SCOPED_TRACE(part.name);
        const std::optional<Node> node = Find(tree, part.role, part.name, &*window);
        ASSERT_TRUE(node) << "not in\n" << Describe(tree);
        EXPECT_FALSE(node->Has("checked"));
        EXPECT_FALSE(node->Has("pressed"));
        EXPECT_TRUE(node->Has("enabled"));
        EXPECT_LT(previous, node->path) << "out of the bar's order";
        previous = node->path;
        // On the screen inside the movie window, at its bottom.
        EXPECT_GT(node->extents.width, 0);
        EXPECT_GE(node->extents.x, window->extents.x);
        EXPECT_LE(node->extents.x + node->extents.width, window->extents.x + window->extents.width);
        EXPECT_GE(node->extents.y, window->extents.y + 120);
    }
    const Node slider = *Find(tree, "slider", "Time", &*window);
    ASSERT_TRUE(slider.value);
    EXPECT_DOUBLE_EQ(*slider.value, 0);
    EXPECT_DOUBLE_EQ(slider.minimum, 0);
    EXPECT_NEAR(slider.maximum, 3.0, 0.01);

    // Step forward pressed through AT-SPI: one frame on, a tenth of a second.
    const Node stepForward = *Find(tree, "push button", "Step Forward", &*window);
    // The reader is told of the new value as it comes.
    const ProcessResult told = Walker({"expect", kProgramName, stepForward.path, "Press",
                                       slider.path, "object:property-change:accessible-value"});
    EXPECT_EQ(told.exitCode, 0) << told.err;
    std::optional<Node> stepped;
    EXPECT_TRUE(WaitUntil(
        [&] {
            stepped = NodeNow("slider", "Time", *window);
            return stepped && stepped->value && std::abs(*stepped->value - 0.1) < 1e-6;
        },
        kWaitLimit, 50ms))
        << "the slider shows " << (stepped && stepped->value ? *stepped->value : -1);

    // A real click where the reader says the button is steps once more.
    ASSERT_TRUE(ClickAt(stepForward.extents.x + stepForward.extents.width / 2,
                        stepForward.extents.y + stepForward.extents.height / 2));
    EXPECT_TRUE(WaitUntil(
        [&] {
            stepped = NodeNow("slider", "Time", *window);
            return stepped && stepped->value && std::abs(*stepped->value - 0.2) < 1e-6;
        },
        kWaitLimit, 50ms))
        << "the slider shows " << (stepped && stepped->value ? *stepped->value : -1);

    // Play and the speaker turned on and off: on, they read as checked and
    // pressed, and the reader hears of each change.
    for (const char* name : {"Play", "Mute"}) {
        SCOPED_TRACE(name);
        const Node button = *Find(tree, "push button", name, &*window);
        for (bool on : {true, false}) {
            const ProcessResult toggled = Walker({"expect", kProgramName, button.path, "Toggle",
                                                  button.path, "object:state-changed:checked"});
            EXPECT_EQ(toggled.exitCode, 0) << "the reader heard no state change: " << toggled.err;
            std::optional<Node> now;
            EXPECT_TRUE(WaitUntil(
                [&] {
                    now = NodeNow("push button", name, *window);
                    return now && now->Has("checked") == on && now->Has("pressed") == on;
                },
                kWaitLimit, 50ms))
                << (on ? "not checked" : "still checked");
        }
    }

    // A value set through AT-SPI moves the movie there, to the slider's pixel.
    const Node stopped = *NodeNow("slider", "Time", *window);
    ASSERT_EQ(Walker({"set", kProgramName, stopped.path, "1.5"}).exitCode, 0);
    const double pixel = slider.maximum / std::max(1, slider.extents.width - 8);
    EXPECT_TRUE(WaitUntil(
        [&] {
            stepped = NodeNow("slider", "Time", *window);
            return stepped && stepped->value && std::abs(*stepped->value - 1.5) <= pixel + 0.1;
        },
        kWaitLimit, 50ms))
        << "the slider shows " << (stepped && stepped->value ? *stepped->value : -1);

    Quit(program);
}

}  // namespace
