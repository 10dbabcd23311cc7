// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped from another program: the drop goes to the window under the
// point or its nearest parent that takes files, as a posted WM_DROPFILES
// whose handle answers the names and the point until it is finished.

#include <string>
#include <vector>

#include "win/drop_api.h"
#include "win/win_fixture.h"

namespace {

// Wraps the receiving side of a drop so the tests can play the target window. A handle got from
// TakeDrop belongs to the test from then on and has to be given to DragFinish.
class FileDropTest : public WinTest {
  protected:
    // The drop handle of the next WM_DROPFILES for `window`, taken from
    // the queue; none when none is there.
    HDROP TakeDrop(HWND window) {
        // WM_DROPFILES is both ends of the filter, so other waiting messages stay queued, and the
        // drop is removed without being dispatched to the window procedure.
        MSG message;
        if (!PeekMessageA(&message, window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) return nullptr;
        return reinterpret_cast<HDROP>(message.wParam);
    }

    // The buffer starts full of 'x' and is cut to the returned length, so a length that is too
    // long shows up as a stray terminator or 'x' in the comparison. An index that yields 0 gives
    // an empty string.
    static std::string Name(HDROP drop, UINT index, UINT size = 260) {
        std::string buffer(size, 'x');
        const UINT length = DragQueryFileA(drop, index, buffer.data(), size);
        return buffer.substr(0, length);
    }

    static POINT OnScreen(HWND window, POINT client) {
        ClientToScreen(window, &client);
        return client;
    }
};

TEST_F(FileDropTest, ADropOnAChildGoesToTheNearestParentThatTakesFiles) {
    HWND frame = CreateFrame();
    HWND child = CreateChild("movie");
    ShowWindow(child, SW_SHOW);
    const POINT inChild = OnScreen(child, {5, 5});
    EXPECT_FALSE(AcceptsFilesAt(inChild));
    EXPECT_FALSE(QueueFileDrop(inChild, {"/clips/a.kvd"})) << "nobody takes files yet";

    DragAcceptFiles(frame, TRUE);
    EXPECT_TRUE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_TRUE(AcceptsFilesAt(inChild));
    ASSERT_TRUE(QueueFileDrop(inChild, {"/clips/a.kvd", "/clips/b c.mov"}));
    // The child is asked first because a Win32 peek for a parent also takes messages of its
    // children; asked second, it would prove nothing.
    EXPECT_EQ(TakeDrop(child), nullptr);
    HDROP drop = TakeDrop(frame);
    ASSERT_NE(drop, nullptr);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(Name(drop, 0), "/clips/a.kvd");
    EXPECT_EQ(Name(drop, 1), "/clips/b c.mov");
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 14u) << "the length without the terminator";
    EXPECT_EQ(Name(drop, 2), "") << "past the last file";
    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    // The point is reported in client coordinates of the frame, which got the drop, not of the
    // child it fell on, so (5, 5) itself would be the wrong answer.
    const POINT expected = [&] {
        POINT p = inChild;
        ScreenToClient(frame, &p);
        return p;
    }();
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);

    DragFinish(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "a finished drop is gone";
    EXPECT_FALSE(DragQueryPoint(drop, &point));

    DragAcceptFiles(frame, FALSE);
    EXPECT_FALSE(AcceptsFilesAt(inChild));
}

TEST_F(FileDropTest, ANameIsCutToTheBufferWithItsTerminator) {
    HWND frame = CreateFrame();
    DragAcceptFiles(frame, TRUE);
    ASSERT_TRUE(QueueFileDrop(OnScreen(frame, {10, 10}), {"/clips/walk.mov"}));
    HDROP drop = TakeDrop(frame);
    ASSERT_NE(drop, nullptr);
    // Six bytes hold five characters and the terminator, so "/clips/walk.mov" becomes "/clip" and
    // 5 is returned.
    char small[6];
    std::fill(std::begin(small), std::end(small), 'x');
    EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 5u);
    EXPECT_EQ(std::string(small), "/clip");
    EXPECT_EQ(DragQueryFileA(drop, 0, small, 0), 0u);
    DragFinish(drop);
}

TEST_F(FileDropTest, ADisabledWindowTakesNoDropAndAForeignHandleAnswersNothing) {
    HWND frame = CreateFrame();
    DragAcceptFiles(frame, TRUE);
    EnableWindow(frame, FALSE);
    EXPECT_FALSE(QueueFileDrop(OnScreen(frame, {10, 10}), {"/clips/walk.mov"}))
        << "a modal dialog is up over it";
    EnableWindow(frame, TRUE);
    // The frame is enabled again first, so that only the empty list can be the reason for this
    // refusal.
    EXPECT_FALSE(QueueFileDrop(OnScreen(frame, {10, 10}), {})) << "no files, no drop";
    // Neither refused drop may have left a message behind.
    EXPECT_EQ(TakeDrop(frame), nullptr);

    auto foreign = reinterpret_cast<HDROP>(static_cast<std::uintptr_t>(0x7fff1234));
    EXPECT_EQ(DragQueryFileA(foreign, 0xFFFFFFFFu, nullptr, 0), 0u);
    DragFinish(foreign);
}

}  // namespace
