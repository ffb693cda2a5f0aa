// DOS names for host names. A host name that already is an 8.3 name shows
// upper-cased; any other gets an alias made of its first characters, "~"
// and a number, and its last extension: "Annual report.docx" becomes
// "ANNUAL~1.DOC", the next one of that stem "ANNUAL~2.DOC".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

// Whether the host name is a DOS name as it stands (any case); its DOS form,
// upper-cased, goes into dos_name.
bool is_short_name(const std::string& host_name, std::string* dos_name = nullptr);

// Alias number n (1, 2, ...) of a host name. Blanks and dots of the stem are
// dropped, characters DOS refuses become "_", letters are upper-cased; the
// stem is cut so that stem and "~n" fill at most eight characters.
std::string alias_name(const std::string& host_name, int n);

// The DOS name of a host name among the names already given (taken): its own
// when it is a DOS name that is free, otherwise the first free alias from
// number first on. The number used goes into *number (0 for its own name), so
// that a caller naming many files of one stem need not try the same numbers
// again.
std::string short_name_for(const std::string& host_name,
                           const std::function<bool(const std::string&)>& taken, int first = 1,
                           int* number = nullptr);

// The naming pass over one directory: the DOS name of each of its host
// names (given in the order names are handed out, which is sorted). A name
// given before (in `before`) keeps its DOS name while that is free; then
// every name that is a free 8.3 name as it stands takes it; every other
// gets the first free alias of its stem. Host name -> DOS name.
std::map<std::string, std::string> give_short_names(const std::vector<std::string>& host_names,
                                                    const std::map<std::string, std::string>& before);

}  // namespace host
