#pragma once

// What the shell asks of the order hall: refresh the list now (the app became active again, or a
// new order was pushed while the hall is in view). The shell reaches the hall only through this.
class HallRefresh {
public:
    virtual ~HallRefresh() = default;
    virtual void hallRefresh() = 0;
};
