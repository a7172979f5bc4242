// Checks every include of the source tree against the layers the build declares, so a
// wrong include fails the build with a line that names the file, the include and the
// rule, instead of waiting for a reviewer.
//
//   layer_check LAYERS_FILE ROOT
//
// LAYERS_FILE is written by cmake/layers.cmake, one directive a line:
//   include-roots R...  folders under ROOT that quoted includes are written against
//   layer NAME        starts a layer (a build target)
//   dirs D...         folders under ROOT whose files belong to it (not their subfolders)
//   uses L...         layers it may include, and through them what they may include
//   headers P...      outside headers it may include (<P...>, a prefix match)
//   public P...       outside headers its users may include too
//   files-acyclic     its files form no include cycle (a.cpp includes b.h while b.cpp
//                     includes a.h counts as one)
// An include "x/y.h" names the folder x under an include root; it is allowed in its own layer and in the
// layers used, directly or not. An outside header that no layer declares (the standard
// library, POSIX) is allowed everywhere. The layers themselves must form no cycle.
// Exit status 0 when everything holds, 1 with one line per fault, 2 on bad arguments.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;
    std::vector<std::string> dirs, uses, headers, publicHeaders;
    bool filesAcyclic = false;
};

struct Include {
    std::string target;
    bool angled = false;
    int line = 0;
};

std::vector<std::string> Words(std::istringstream& in) {
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool ReadLayers(const fs::path& file, std::vector<Layer>& layers, std::vector<std::string>& roots,
                std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        std::istringstream line(text);
        std::string directive;
        if (!(line >> directive) || directive[0] == '#') continue;
        if (directive == "include-roots") {
            roots = Words(line);
            continue;
        }
        if (directive == "layer") {
            layers.push_back({});
            line >> layers.back().name;
            continue;
        }
        if (layers.empty()) {
            error = file.string() + ":" + std::to_string(number) + ": " + directive + " before any layer";
            return false;
        }
        Layer& layer = layers.back();
        if (directive == "dirs") layer.dirs = Words(line);
        else if (directive == "uses") layer.uses = Words(line);
        else if (directive == "headers") layer.headers = Words(line);
        else if (directive == "public") layer.publicHeaders = Words(line);
        else if (directive == "files-acyclic") layer.filesAcyclic = true;
        else {
            error = file.string() + ":" + std::to_string(number) + ": unknown directive " + directive;
            return false;
        }
    }
    return true;
}

std::vector<Include> IncludesOf(const fs::path& file) {
    std::vector<Include> includes;
    std::ifstream in(file);
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        const size_t hash = text.find_first_not_of(" \t");
        if (hash == std::string::npos || text[hash] != '#') continue;
        const size_t word = text.find_first_not_of(" \t", hash + 1);
        if (word == std::string::npos || text.compare(word, 7, "include") != 0) continue;
        const size_t open = text.find_first_of("\"<", word + 7);
        if (open == std::string::npos) continue;
        const char close = text[open] == '"' ? '"' : '>';
        const size_t end = text.find(close, open + 1);
        if (end == std::string::npos) continue;
        includes.push_back({text.substr(open + 1, end - open - 1), close == '>', number});
    }
    return includes;
}

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc";
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class Checker {
public:
    Checker(std::vector<Layer> layers, std::vector<std::string> includeRoots, fs::path root)
        : layers_(std::move(layers)), includeRoots_(std::move(includeRoots)), root_(std::move(root)) {
        for (size_t i = 0; i < layers_.size(); ++i) {
            byName_[layers_[i].name] = i;
            for (const std::string& dir : layers_[i].dirs) owner_[dir] = i;
        }
    }

    // Every fault, one line each; empty when the tree keeps to its layers.
    std::vector<std::string> Run() {
        if (!CheckLayerGraph()) return faults_;
        for (size_t i = 0; i < layers_.size(); ++i) CheckLayer(i);
        return faults_;
    }

private:
    bool CheckLayerGraph() {
        for (const Layer& layer : layers_)
            for (const std::string& used : layer.uses)
                if (!byName_.count(used)) faults_.push_back("layer " + layer.name + " uses unknown layer " + used);
        if (!faults_.empty()) return false;
        // A layer that reaches itself through its uses makes a cycle.
        for (size_t i = 0; i < layers_.size(); ++i) {
            for (const std::string& used : layers_[i].uses)
                if (Reach(byName_[used]).count(i))
                    faults_.push_back("layers form a cycle: " + layers_[i].name + " uses " + used + ", which reaches " +
                                      layers_[i].name + " again");
        }
        return faults_.empty();
    }

    // The layers reachable from `from` through uses, `from` included.
    std::set<size_t> Reach(size_t from) {
        std::set<size_t> seen;
        std::vector<size_t> todo{from};
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            if (!seen.insert(at).second) continue;
            for (const std::string& used : layers_[at].uses) todo.push_back(byName_[used]);
        }
        return seen;
    }

    std::vector<fs::path> FilesOf(const Layer& layer) const {
        std::vector<fs::path> files;
        for (const std::string& dir : layer.dirs) {
            std::error_code ec;
            for (const fs::directory_entry& entry : fs::directory_iterator(root_ / dir, ec))
                if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    void CheckLayer(size_t index) {
        const Layer& layer = layers_[index];
        const std::set<size_t> reach = Reach(index);
        std::set<std::string> allowedHeaders(layer.headers.begin(), layer.headers.end());
        for (size_t r : reach)
            allowedHeaders.insert(layers_[r].publicHeaders.begin(), layers_[r].publicHeaders.end());
        std::map<std::string, std::set<std::string>> unitIncludes;  // for the file cycle check

        for (const fs::path& file : FilesOf(layer)) {
            const std::string shown = fs::relative(file, root_).string();
            for (const Include& inc : IncludesOf(file)) {
                const std::string where = shown + ":" + std::to_string(inc.line) + ": ";
                if (inc.angled) {
                    const std::string* declared = DeclaredHeader(inc.target);
                    if (declared && !allowedHeaders.count(*declared))
                        faults_.push_back(where + "<" + inc.target + "> is not for layer " + layer.name +
                                          " (only " + OwnersOf(*declared) + ")");
                    continue;
                }
                const std::string folder = fs::path(inc.target).parent_path().string();
                if (folder.empty()) continue;  // beside the file itself, or generated for it
                auto owner = OwnerOf(folder);
                if (owner == owner_.end()) {
                    faults_.push_back(where + "\"" + inc.target + "\" is in no layer's folder");
                    continue;
                }
                if (!reach.count(owner->second)) {
                    faults_.push_back(where + "\"" + inc.target + "\" is in layer " + layers_[owner->second].name +
                                      ", which layer " + layer.name + " may not use (it uses " + UsesOf(layer) + ")");
                    continue;
                }
                if (owner->second == index)
                    unitIncludes[Unit(shown)].insert(Unit((fs::path(owner->first) / fs::path(inc.target).filename()).string()));
            }
        }
        if (layer.filesAcyclic) CheckFileCycles(layer, unitIncludes);
    }

    std::map<std::string, size_t>::const_iterator OwnerOf(const std::string& folder) const {
        for (const std::string& root : includeRoots_) {
            auto found = owner_.find(root.empty() || root == "." ? folder : root + "/" + folder);
            if (found != owner_.end()) return found;
        }
        return owner_.end();
    }

    // A file without its extension: a header and its source are one unit.
    static std::string Unit(const std::string& path) { return fs::path(path).replace_extension().string(); }

    void CheckFileCycles(const Layer& layer, const std::map<std::string, std::set<std::string>>& edges) {
        std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
        std::vector<std::string> path;
        std::function<bool(const std::string&)> visit = [&](const std::string& unit) {
            state[unit] = 1;
            path.push_back(unit);
            auto out = edges.find(unit);
            if (out != edges.end()) {
                for (const std::string& next : out->second) {
                    if (next == unit) continue;
                    if (state[next] == 1) {
                        std::string cycle;
                        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                            cycle += *it + " -> ";
                        faults_.push_back("files of layer " + layer.name + " include each other: " + cycle + next);
                        return true;
                    }
                    if (state[next] == 0 && visit(next)) return true;
                }
            }
            path.pop_back();
            state[unit] = 2;
            return false;
        };
        for (const auto& [unit, _] : edges)
            if (state[unit] == 0 && visit(unit)) return;  // one cycle reported is enough to act on
    }

    const std::string* DeclaredHeader(const std::string& target) const {
        for (const Layer& layer : layers_)
            for (const std::vector<std::string>* list : {&layer.headers, &layer.publicHeaders})
                for (const std::string& prefix : *list)
                    if (StartsWith(target, prefix)) return &prefix;
        return nullptr;
    }

    std::string OwnersOf(const std::string& header) const {
        std::string names;
        for (const Layer& layer : layers_) {
            const bool own = std::count(layer.headers.begin(), layer.headers.end(), header) ||
                             std::count(layer.publicHeaders.begin(), layer.publicHeaders.end(), header);
            if (own) names += (names.empty() ? "" : ", ") + layer.name;
        }
        return names;
    }

    static std::string UsesOf(const Layer& layer) {
        if (layer.uses.empty()) return "nothing";
        std::string names;
        for (const std::string& used : layer.uses) names += (names.empty() ? "" : ", ") + used;
        return names;
    }

    std::vector<Layer> layers_;
    std::vector<std::string> includeRoots_;
    fs::path root_;
    std::map<std::string, size_t> byName_;
    std::map<std::string, size_t> owner_;
    std::vector<std::string> faults_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: layer_check LAYERS_FILE ROOT\n";
        return 2;
    }
    std::vector<Layer> layers;
    std::vector<std::string> includeRoots{"."};
    std::string error;
    if (!ReadLayers(argv[1], layers, includeRoots, error)) {
        std::cerr << "layer_check: " << error << "\n";
        return 2;
    }
    const std::vector<std::string> faults = Checker(std::move(layers), std::move(includeRoots), argv[2]).Run();
    for (const std::string& fault : faults) std::cerr << "layer_check: " << fault << "\n";
    return faults.empty() ? 0 : 1;
}
