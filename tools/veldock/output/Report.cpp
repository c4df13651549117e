// The report of symbols whose docking father is not their parent in the diagram file, with
// the cause on the file's side, and the shapes imported as parts of others. Docking is strict
// containment: a symbol is inside a container only when it stays clear of every border, so
// one that touches its file parent's border is docked further out.
#include <map>

#include "output/FileCause.h"
#include "output/Writers.h"

namespace veldock {

void WriteReport(const std::vector<FileSnapshot>& files, std::ostream& out) {
    for (const auto& file : files) {
        out << "== " << file.File << '\n';
        int compared = 0;
        const auto differences = ListDifferences(file, compared);
        std::map<std::string, int> categories;
        for (const auto& [view, symbol, difference] : differences) {
            ++categories[difference.Category];
            out << "  " << symbol->Name;
            if (!symbol->Label.empty())
                out << " \"" << symbol->Label << "\"";
            out << ": file parent " << symbol->FileParent << ", docked in "
                << FatherName(*view, *symbol) << ": " << difference.Cause << '\n';
        }
        for (const auto& part : file.Parts) {
            out << "  " << part.Id;
            if (!part.Label.empty())
                out << " \"" << part.Label << "\"";
            out << ": part of " << part.Owner << '\n';
        }
        out << "  " << differences.size() << " of " << compared
            << " symbol(s) docked elsewhere than their file parent";
        for (const auto& [category, count] : categories)
            out << (category == categories.begin()->first ? ": " : ", ") << category << " "
                << count;
        out << '\n';
        if (!file.Parts.empty())
            out << "  " << file.Parts.size() << " shape(s) imported as parts of others\n";
        if (categories.count("touches a border"))
            out << "  (a symbol that touches its container's border is not inside it: docking"
                   " takes strict containment)\n";
    }
}

}  // namespace veldock
