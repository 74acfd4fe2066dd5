#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/WKNetWorkConnection.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

// The list rule of the vault's three lists. A list keeps only its rows, with no page counter:
// every load asks for page 0, as many rows as the list should then show, and its reply replaces
// the rows. A pull-down asks again for the rows shown (at least a page); a pull-up for the rows
// shown rounded down to whole pages, plus a page, up to 60 rows.
//
// Each list owns one: only the reply of the newest load counts, so that an older pull's late reply
// never replaces newer rows; and the list's pull controls always end, also when a load does not go
// out at all.
class VaultRefetchPaging {
public:
    static constexpr unsigned long kPageSize = 12;
    static constexpr unsigned long kMaxRows = 60;
    // Sends a load with the completion it is given; false when nothing went out.
    using Send = std::function<bool(RequestCallback)>;
    // Takes the newest load's reply (none after a failed request).
    using Take = std::function<void(const platform::Json* reply)>;

    // Rows to ask for on a pull-down (and every automatic load) with `rows` shown.
    static unsigned long headerCount(std::size_t rows);
    // Rows to ask for on a pull-up with `rows` shown.
    static unsigned long footerCount(std::size_t rows);

    // A new load: `take` hears its reply unless a newer load has started since; a load that did
    // not go out ends `list`'s pull controls at once.
    void load(const Send& send, Take take, const std::shared_ptr<platform::TableView>& list);

    // The records of a list reply: the object items of "data"."lists" when "code" is 10000 (none
    // there: no rows); none for another code, or no reply at all.
    static std::optional<std::vector<platform::Json>> records(const platform::Json* reply);

    // Replaces `rows` with a model per record of a list reply, filled by `fill`, and reloads `list`;
    // a refused or failed load leaves the rows. Either way the pull controls end.
    template <class Model>
    static void takeRows(const platform::Json* reply, std::vector<std::shared_ptr<Model>>& rows,
                         const std::function<void(Model&, const platform::Json&)>& fill,
                         const std::shared_ptr<platform::TableView>& list) {
        if (auto found = records(reply)) {
            rows.clear();
            for (const auto& record : *found) {
                auto model = std::make_shared<Model>();
                fill(*model, record);
                rows.push_back(model);
            }
            list->reloadData();
        }
        endRefreshing(list);
    }

    // Ends a list's pull-down and pull-up.
    static void endRefreshing(const std::shared_ptr<platform::TableView>& list);

private:
    // Shared with the completions, which may outlive the list.
    std::shared_ptr<std::uint64_t> newest_ = std::make_shared<std::uint64_t>(0);
};
