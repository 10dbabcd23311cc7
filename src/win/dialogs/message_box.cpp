#include "win/dialog_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Message boxes, put to the person through the prompter.

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return 0;
    MessageBoxQuestion question;
    question.owner = LookUpWindow(owner) ? owner : nullptr;
    question.text = text ? text : "";
    question.caption = caption ? caption : "Error";
    question.flags = flags;
    // The box is modal to its owner's top-level window.
    HWND top = nullptr;
    if (Window* window = LookUpWindow(owner)) top = TopLevelOf(window)->handle;
    bool disabled = top && IsWindowEnabled(top);
    if (disabled) EnableWindow(top, FALSE);
    int answer = system->prompter.AskMessageBox(question);
    if (disabled && IsWindow(top)) EnableWindow(top, TRUE);
    return answer;
}
