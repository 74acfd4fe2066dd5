#pragma once
#include "platform/foundation/Value.h"

// Base of the simple models filled from a reply or payload dictionary. The dictionary may be
// absent or of any JSON type; a model reads only what it finds.
class WKBaseModel {
public:
    virtual ~WKBaseModel() = default;

    void initWithDictionary(const platform::Json* dictionary) { setValueWithDictionary(dictionary); }
    virtual void setValueWithDictionary(const platform::Json* dictionary) { (void)dictionary; }
};
