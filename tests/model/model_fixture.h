// A fixture for the model's tests: a form whose scene has been started
// against the recording engine with a loaded world and no settings file, and
// a readable view of the engine log ("enable saturn", "light_disable
// NewLight1 1"), handles shown by the names they stand for.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/form_fixture.h"

class ModelTest : public FormTest {
protected:
    // The calls of the given operations (all if none), short and named.
    static std::vector<std::string> Named(std::initializer_list<const char*> ops = {}) {
        std::vector<std::string> out;
        for (const rec::Call& c : rec::Calls()) {
            bool wanted = ops.size() == 0;
            for (const char* op : ops) wanted = wanted || c.name == std::string("STATE_") + op;
            if (wanted) out.push_back(Describe(c));
        }
        return out;
    }

    static std::string Describe(const rec::Call& c) {
        std::string op = c.name.substr(6);  // without "STATE_"
        for (const char* prefix : {"object_", "light_", "engine_"})
            if (op.rfind(prefix, 0) == 0) op = op.substr(std::string(prefix).size());
        if (!c.text.empty()) return op + " " + c.text;
        std::string s = op;
        const bool handles = c.name.rfind("STATE_object_", 0) == 0 || c.name.rfind("STATE_light_", 0) == 0;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const bool isHandle = handles && (i == 0 || c.name == "STATE_light_set_entity_to_light");
            const std::string name = isHandle ? rec::NameOf(static_cast<std::int32_t>(c.numbers[i])) : "";
            s += " " + (name.empty() ? Num(c.numbers[i]) : name);
        }
        return s;
    }

    static std::string Num(double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.10g", v);
        return b;
    }
};
