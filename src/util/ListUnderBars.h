#pragma once
#include "platform/ui/ScrollView.h"

// On the phone the status bar and the navigation bar (64 points together) lie over a screen's top.
// A list whose frame starts under them keeps its first rows out from under them; one that starts
// below them needs no such room, or its first row would sit under a band of the list's background.
// Call it once the list has its frame, before it shows.
void keepRowsClearOfBars(platform::ScrollView& list);
