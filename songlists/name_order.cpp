#include "songlists/name_order.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>

#include "platform/cp1251.h"

namespace songlists {

// The collator compares two texts directly: the collation's fast path for plain letters makes that
// quicker than a sort key for each name, and the numeric mode, which would put "2" before "10", turns that
// path off and makes sorting a hundred thousand found songs three times slower.
std::vector<size_t> name_order(const std::vector<std::string>& names) {
    QCollator collator{QLocale(QLocale::Russian)};
    std::vector<QString> texts;
    texts.reserve(names.size());
    for (const std::string& name : names) texts.push_back(QString::fromStdString(platform::to_utf8(name)));
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return collator.compare(texts[a], texts[b]) < 0; });
    return order;
}

}  // namespace songlists
