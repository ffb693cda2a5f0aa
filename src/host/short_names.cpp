/*
 * Maps the host names of a directory to unique DOS names in three passes that share the map of
 * names given and the set of DOS names taken. Earlier assignments are honoured first, then names
 * that already fit 8.3 claim their own form, and what remains gets numbered aliases. The order
 * matters: an alias handed out sooner could occupy the name a real 8.3 file has by itself.
 */
#include "host/short_names.h"

#include <set>

#include "pc/dos_names.h"

namespace host {

namespace {

// The characters of one part of an alias. A character of several UTF-8
// bytes becomes a single "_".
std::string alias_part(const std::string& text, size_t limit) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() == limit) break;
        if (c == ' ' || c == '.') continue;
        if (c >= 0x80 && c < 0xC0) continue;  // continuation of a character already replaced
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        out += pc::dos_name_char(c) ? static_cast<char>(c) : '_';
    }
    return out;
}

}  // namespace

// On false, dos_name is left untouched.
bool is_short_name(const std::string& host_name, std::string* dos_name) {
    // A trailing dot would vanish in the DOS form and make it another name.
    if (host_name.empty() || host_name.back() == '.') return false;
    char name[pc::kDosNameSize];
    if (pc::normalize_name(host_name.data(), host_name.size(), name) < 0) return false;
    if (dos_name) *dos_name = name;
    return true;
}

std::string alias_name(const std::string& host_name, int n) {
    // Leading dots are no extension separator: ".profile" has the stem "profile" and no extension,
    // and becomes "PROFIL~1".
    const size_t first = host_name.find_first_not_of('.');
    const std::string rest = first == std::string::npos ? "" : host_name.substr(first);
    const size_t dot = rest.rfind('.');
    const std::string stem_text = dot == std::string::npos ? rest : rest.substr(0, dot);
    const std::string ext_text = dot == std::string::npos ? "" : rest.substr(dot + 1);

    std::string tail(1, '~');
    tail += std::to_string(n);
    // The number eats into the stem: "~1" leaves six characters, "~10" five.
    const size_t room = tail.size() < 8 ? 8 - tail.size() : 1;
    std::string stem = alias_part(stem_text, room);
    // A stem of blanks alone leaves nothing, so " .txt" becomes "_~1.TXT".
    if (stem.empty()) stem.assign(1, '_');
    const std::string ext = alias_part(ext_text, 3);
    std::string alias = stem + tail;
    if (!ext.empty()) {
        alias += '.';
        alias += ext;
    }
    return alias;
}

std::string short_name_for(const std::string& host_name,
                           const std::function<bool(const std::string&)>& taken, int first, int* number) {
    std::string own;
    if (is_short_name(host_name, &own) && !taken(own)) {
        if (number) *number = 0;
        return own;
    }
    // The search ends only when taken returns false for some alias, so a callback must not refuse
    // every name. A first below 1 counts as 1.
    for (int n = first < 1 ? 1 : first;; ++n) {
        std::string alias = alias_name(host_name, n);
        if (!taken(alias)) {
            if (number) *number = n;
            return alias;
        }
    }
}

namespace {

using Names = std::map<std::string, std::string>;

// If two host names had the same DOS name before, the one earlier in host_names keeps it and the
// other goes on to the later passes. Entries of before whose host name is no longer listed reserve
// nothing.
void keep_names_given_before(const std::vector<std::string>& host_names, const Names& before, Names* given,
                             std::set<std::string>* taken) {
    for (const std::string& host_name : host_names) {
        auto it = before.find(host_name);
        if (it != before.end() && !taken->count(it->second)) {
            (*given)[host_name] = it->second;
            taken->insert(it->second);
        }
    }
}

// Of "README" and "readme" the first listed takes README; the other is left for give_aliases and
// becomes README~1.
void give_own_names(const std::vector<std::string>& host_names, Names* given, std::set<std::string>* taken) {
    for (const std::string& host_name : host_names) {
        std::string own;
        if (given->count(host_name) || !is_short_name(host_name, &own) || taken->count(own)) continue;
        (*given)[host_name] = own;
        taken->insert(own);
    }
}

// Numbers already tried for a stem are taken and stay so: the next name of
// that stem starts after them.
void give_aliases(const std::vector<std::string>& host_names, Names* given, std::set<std::string>* taken) {
    std::map<std::string, int> next_number;
    for (const std::string& host_name : host_names) {
        if (given->count(host_name)) continue;
        // Alias number 1 serves as the key for names that compete for the same numbers. "Annual
        // report.docx" and "Annual review.docx" share ANNUAL~1.DOC; the first starts from the
        // map's initial 0, uses 1 and sets next to 2, so the second tries ANNUAL~2.DOC straight
        // away.
        int& next = next_number[alias_name(host_name, 1)];
        int used = 0;
        const std::string alias = short_name_for(
            host_name, [&](const std::string& n) { return taken->count(n) > 0; }, next, &used);
        if (used > 0) next = used + 1;
        (*given)[host_name] = alias;
        taken->insert(alias);
    }
}

}  // namespace

std::map<std::string, std::string> give_short_names(const std::vector<std::string>& host_names,
                                                    const std::map<std::string, std::string>& before) {
    Names given;
    std::set<std::string> taken;
    keep_names_given_before(host_names, before, &given, &taken);
    give_own_names(host_names, &given, &taken);
    give_aliases(host_names, &given, &taken);
    return given;
}

}  // namespace host
