// Fuzz entry point: any bytes as the text of "sessions.txt" over the three
// inventories. Reading either fails with an error_t or gives sessions with
// exactly one default, each listing at least one inventory.
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "study_session/study_session.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <sstream>
#include <string>

using namespace kestrix::detail;

namespace {

const std::deque<inventory>& inventories() {
    static const std::deque<inventory> all = [] {
        std::deque<inventory> list;
        list.emplace_back("courses_artsci.txt", "/nonexistent", std::make_shared<artsci_faculty_logic>());
        list.emplace_back("courses_eng.txt", "/nonexistent", std::make_shared<engineering_faculty_logic>());
        list.emplace_back("courses_artsci_summer.txt", "/nonexistent",
                          std::make_shared<artsci_faculty_logic>());
        return list;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<study_session> sessions;
    try {
        sessions = load_study_sessions(in, inventories());
    } catch (const vorel::mediator::error_t&) {
        return 0;
    }
    const auto defaults = std::count_if(sessions.begin(), sessions.end(),
                                        [](const study_session& s) { return s.is_default(); });
    if (defaults != 1)
        std::abort();
    for (const auto& s : sessions)
        if (s.inventories().empty() || s.name().empty())
            std::abort();
    if (list_study_sessions(sessions).size() != sessions.size())
        std::abort();
    std::set<std::string> names;
    for (const inventory* inv : sessions.front().inventories())
        names.insert(inv->name());
    try {
        if (&deduce_study_session(names, sessions) != &sessions.front())
            std::abort();
    } catch (const vorel::mediator::error_t&) {
        // Sessions sharing an inventory: the course load cannot be placed.
    }
    return 0;
}
