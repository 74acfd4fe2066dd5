#pragma once
#include "platform/ui/TableViewCell.h"

// One row of the message and help lists, from the nib "MsgCell": a title and, at its right, the
// date (the help list hides it). The lists fill both labels, found by tag.
class MsgCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "MsgCell";
    // The identifier the lists dequeue rows by; the nib's cell carries it so that rows are reused.
    static constexpr const char* kReuseIdentifier = "OrderCell";
    static constexpr int kTitleTag = 100;
    static constexpr int kDateTag = 101;
    static constexpr double kHeight = 50;

    // Registers the nib (done on first use by the lists).
    static void registerNib();

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "MsgCell"; }
};
