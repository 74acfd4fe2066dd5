#pragma once
#include <string>

// The form of one login tab, kept while the other tab is shown.
class TempData {
public:
    // Mode 0 (SMS code) shows the code button; mode 1 (password) hides it.
    explicit TempData(unsigned long mode) : codeBtnHidden(mode != 0) {}

    std::string phoneText;
    // The SMS code or the password. Lives in memory only, for as long as the screen.
    std::string cpText;
    bool codeBtnHidden;
    bool codeBtnUserInteractionEnabled = false;
    bool loginBtnUserInteractionEnabled = false;
    bool loginSelected = false;
};
