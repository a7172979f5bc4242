#pragma once
// Taking a service's own "--name VALUE" options out of kite-server's command line.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kite::server::accounts {

// Takes every "--name VALUE" whose name is in `names` out of `args` and hands it to `take`,
// which answers false for a bad value. False with `error` for a missing or bad value; the
// other arguments stay, in order.
inline bool TakeOptions(std::vector<std::string>& args, std::initializer_list<std::string_view> names,
                        const std::function<bool(const std::string& name, const std::string& value)>& take,
                        std::string& error) {
    std::vector<std::string> rest;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (std::find(names.begin(), names.end(), arg) == names.end()) {
            rest.push_back(arg);
            continue;
        }
        if (k + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++k];
        if (value.empty() || !take(arg, value)) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
    }
    args = rest;
    return true;
}

}  // namespace kite::server::accounts
