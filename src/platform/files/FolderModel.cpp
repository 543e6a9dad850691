/*
 * Holds a tree of folders under "/" for Qt's views and reads a folder's subfolders when a view
 * first asks for them. fetchMore passes to list, which starts a listing; its callback posts listed
 * to the model, and takeFolders merges the names into the node. Children stay sorted by before,
 * since lookups and row numbers both come from a binary search. The tree can also grow ahead of a
 * listing, when index is given a path, so the merge has to keep nodes that already stand.
 */
#include "platform/files/FolderModel.h"

#include "platform/files/Drives.h"
#include "platform/files/FileNames.h"

#include <QCollator>
#include <QDir>
#include <QFileIconProvider>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// A plain counter without a lock, so models are to be made and destroyed on one thread.
int& liveModels()
{
    static int models = 0;
    return models;
}

// Names as a person reads them: case ignored, numbers by value; names the same to the reader in
// the order of their characters.
bool before(const QString& a, const QString& b)
{
    // Built once, on the first call, and shared by all later comparisons. With it "file2" comes
    // before "File10".
    static const QCollator order = [] {
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    const int compared = order.compare(a, b);
    // Without this second comparison "Docs" and "docs" would tie, and the binary search could stop
    // at the wrong one. With it two different names never tie, so each has exactly one place.
    return compared != 0 ? compared < 0 : a < b;
}

} // namespace

// A node is owned by its parent's vector through a unique_ptr, so its address stays the same when
// siblings are inserted or removed. Model indexes rely on this, as they carry the address.
struct FolderModel::Node {
    enum class State { Unread, Reading, Read };
    QString name;
    Node* parent = nullptr;
    // A child's name must not change once it is in here, or place would no longer find it.
    std::vector<std::unique_ptr<Node>> children; // sorted by name (before)
    State state = State::Unread;

    QString path() const
    {
        // The top node has no parent and "/" has only the top node above it, so both give their
        // bare name.
        if (!parent || !parent->parent)
            return name;
        const QString above = parent->path();
        // "/" already ends in a slash, so "home" below it gives "/home", while "docs" below that
        // gives "/home/docs".
        return above.endsWith(u'/') ? above + name : above + u'/' + name;
    }
    // The child of this name, if there is one.
    Node* childNamed(const QString& childName)
    {
        const auto at = place(childName);
        // place gives the first child not before the name, which may be another folder, hence the
        // exact comparison.
        return at != children.end() && (*at)->name == childName ? at->get() : nullptr;
    }
    // Where a child of this name stands, or would stand (among the children from `from` on).
    std::vector<std::unique_ptr<Node>>::iterator place(const QString& childName, size_t from = 0)
    {
        return std::lower_bound(children.begin() + qsizetype(from), children.end(), childName,
                                [](const std::unique_ptr<Node>& child, const QString& n) { return before(child->name, n); });
    }
};

// Where the listings' threads leave what they read: the model while it lives.
struct FolderModel::Inbox {
    // Guards model, which listing callbacks read and the destructor clears.
    std::mutex mutex;
    FolderModel* model = nullptr;
};

FolderModel::FolderModel(QObject* parent)
    : QAbstractItemModel(parent), m_top(std::make_unique<Node>()), m_inbox(std::make_shared<Inbox>())
{
    // "/" is a child of an unnamed top node, so that it has a row of its own. The top node is
    // marked Read because there is nothing to list for it.
    auto root = std::make_unique<Node>();
    root->name = QStringLiteral("/");
    root->parent = m_top.get();
    m_top->children.push_back(std::move(root));
    m_top->state = Node::State::Read;
    m_inbox->model = this;
    ++liveModels();
}

FolderModel::~FolderModel()
{
    // A listing that ends later finds no model; one already sent is dropped with the model.
    const std::lock_guard lock(m_inbox->mutex);
    // Under the lock, so a callback has either posted its call already or will find null; it
    // cannot be left posting to a model half destroyed.
    m_inbox->model = nullptr;
    --liveModels();
}

int FolderModel::count()
{
    return liveModels();
}

FolderModel::Node* FolderModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex FolderModel::indexOf(Node* node) const
{
    if (!node || node == m_top.get())
        return {};
    // The row is not stored but searched for by name, as it shifts whenever siblings come or go.
    const auto at = node->parent->place(node->name);
    return createIndex(int(at - node->parent->children.begin()), 0, node);
}

// With `add`, a missing child is inserted as Unread. The parent's state is left alone, so a parent
// not read yet is still listed later, and takeFolders then keeps this child.
FolderModel::Node* FolderModel::childNamed(Node& parent, const QString& name, bool add)
{
    const auto at = parent.place(name);
    if (at != parent.children.end() && (*at)->name == name)
        return at->get();
    if (!add)
        return nullptr;
    const int row = int(at - parent.children.begin());
    beginInsertRows(indexOf(&parent), row, row);
    auto child = std::make_unique<Node>();
    child->name = name;
    child->parent = &parent;
    Node* added = child.get();
    parent.children.insert(parent.children.begin() + row, std::move(child));
    endInsertRows();
    return added;
}

// Makes nodes for the parts of the path the tree lacks, without asking the drive whether they
// exist. The path is cleaned first: "/a/../b/" leads to "/b". A relative path gives an invalid
// index.
QModelIndex FolderModel::index(const QString& path)
{
    if (!path.startsWith(u'/'))
        return {};
    Node* node = m_top->children.front().get();
    for (const QString& name : QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts))
        node = childNamed(*node, name, true);
    return indexOf(node);
}

QString FolderModel::filePath(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->path() : QString();
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int FolderModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return shownName(node->name);
    // The name as held, not as shown: shownName's U+FFFD would not lead back to the entry.
    case FilePathRole: return node->path();
    case Qt::DecorationRole: {
        static const QFileIconProvider icons;
        return icons.icon(node->parent == m_top.get() ? QAbstractFileIconProvider::Drive : QAbstractFileIconProvider::Folder);
    }
    default: return {};
    }
}

bool FolderModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // A folder not read yet counts as having children, so that a view offers to open it and so
    // comes to fetch them.
    return node->state != Node::State::Read || !node->children.empty();
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const
{
    // False while Reading as well, so that a view does not ask again for a listing under way.
    return nodeOf(parent)->state == Node::State::Unread;
}

void FolderModel::fetchMore(const QModelIndex& parent)
{
    list(*nodeOf(parent));
}

void FolderModel::list(Node& node)
{
    if (node.state != Node::State::Unread)
        return;
    // Set before the listing starts, so a second call returns at the check above.
    node.state = Node::State::Reading;
    const QString path = node.path();
    // The callback holds the inbox and the path, not the model or the node, since either may be
    // gone when the listing ends.
    listFoldersIn(path, [inbox = m_inbox, path](const FolderListing& listing) {
        const std::lock_guard lock(inbox->mutex);
        if (FolderModel* model = inbox->model) {
            // Queued, so that the tree changes in the model's own thread. The folders are copied
            // because `listing` is only a reference.
            QMetaObject::invokeMethod(
                model, [model, path, folders = listing.folders] { model->listed(path, folders); }, Qt::QueuedConnection);
        }
    });
}

// Looks up without adding, and does not clean the path: it expects the form Node::path gives.
FolderModel::Node* FolderModel::nodeAt(const QString& path) const
{
    Node* node = m_top->children.front().get();
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
        node = node->childNamed(name);
        if (!node)
            return nullptr;
    }
    return node;
}

void FolderModel::listed(const QString& path, const std::vector<std::string>& folders)
{
    Node* node = nodeAt(path);
    // The node may have been removed meanwhile, or removed, made anew and filled by another
    // listing; in both cases this result is dropped.
    if (!node || node->state == Node::State::Read)
        return;
    QStringList names;
    names.reserve(qsizetype(folders.size()));
    for (const std::string& folder : folders)
        names << fileNameText(QByteArray::fromStdString(folder));
    // Nothing is dropped here: folders added through index before the listing came stay, even if
    // it does not name them.
    takeFolders(*node, names, false);
    emit directoryLoaded(path);
}

void FolderModel::setFoldersOf(const QString& path, const QStringList& names)
{
    // A folder whose folders the tree has not read yet reads them when it needs them.
    Node* node = nodeAt(path);
    if (node && node->state == Node::State::Read)
        takeFolders(*node, names, true);
}

// Merges `names` into the node's children and marks it Read. Nodes already there keep their
// subtrees. With `dropOthers`, children not named are removed with everything below them, except
// hidden ones.
void FolderModel::takeFolders(Node& node, const QStringList& names, bool dropOthers)
{
    const QModelIndex parent = indexOf(&node);
    if (dropOthers) {
        // The folders no longer there go, by runs from the last; hidden ones are never named.
        const QSet<QString> named(names.begin(), names.end());
        // A folder read again after a change among its files holds the folders it held: nothing
        // to compare by the collator.
        if (node.state == Node::State::Read &&
            qsizetype(std::count_if(node.children.begin(), node.children.end(), [&](const std::unique_ptr<Node>& child) {
                return !child->name.startsWith(u'.') && named.contains(child->name);
            })) == named.size() &&
            std::none_of(node.children.begin(), node.children.end(), [&](const std::unique_ptr<Node>& child) {
                return !child->name.startsWith(u'.') && !named.contains(child->name);
            }))
            return;
        const auto gone = [&](size_t row) {
            const QString& name = node.children[row]->name;
            return !name.startsWith(u'.') && !named.contains(name);
        };
        // Going backwards keeps the rows still to be checked valid. With rows 1, 2 and 4 of five
        // gone, row 4 is removed first, then rows 1 to 2 in one step.
        for (size_t end = node.children.size(); end > 0;) {
            size_t first = end;
            while (first > 0 && gone(first - 1))
                --first;
            if (first == end) {
                --end;
                continue;
            }
            beginRemoveRows(parent, int(first), int(end) - 1);
            node.children.erase(node.children.begin() + qsizetype(first), node.children.begin() + qsizetype(end));
            endRemoveRows();
            end = first;
        }
    }
    std::vector<QString> fresh;
    for (const QString& name : names) {
        if (!node.childNamed(name))
            fresh.push_back(name);
    }
    std::sort(fresh.begin(), fresh.end(), before);
    // The new folders go in by runs, each between two folders the tree holds already (those it was
    // asked for before the listing came).
    size_t next = 0;
    // With "b" held and "a", "c", "d" new, "a" goes in at row 0; the search then starts at row 1
    // and puts "c" and "d" in together as rows 2 to 3.
    for (size_t i = 0; i < fresh.size();) {
        const size_t row = size_t(node.place(fresh[i], next) - node.children.begin());
        size_t end = i;
        // The run goes on while the new names still sort before the child now at `row`; at the end
        // of the list it takes all that remain.
        while (end < fresh.size() && (row == node.children.size() || before(fresh[end], node.children[row]->name)))
            ++end;
        beginInsertRows(parent, int(row), int(row + (end - i) - 1));
        std::vector<std::unique_ptr<Node>> run;
        for (size_t k = i; k < end; ++k) {
            auto child = std::make_unique<Node>();
            child->name = fresh[k];
            child->parent = &node;
            run.push_back(std::move(child));
        }
        node.children.insert(node.children.begin() + qsizetype(row), std::make_move_iterator(run.begin()),
                             std::make_move_iterator(run.end()));
        endInsertRows();
        next = row + (end - i);
        i = end;
    }
    node.state = Node::State::Read;
    // A folder that is empty now shows no branch any longer.
    if (node.children.empty() && parent.isValid())
        emit dataChanged(parent, parent);
}

} // namespace platform
