/*
 * Rows of servers, copied from the caller's objects, with the selection flags kept by the base
 * class. Views read them through data; the only role they can write is IsSelectedRole. The
 * selection can be changed by setData or by setSelected, and the two treat a false differently.
 */
#include "ui/list_models/RegionsModel.h"

namespace UI::ListModels {

RegionsModel::RegionsModel(QObject* parent)
    : SelectableListModel(parent)
{
}

QHash<int, QByteArray> RegionsModel::roleNames() const
{
    // Views address the roles by these strings as spelled, so a change to one has to be made in
    // the views as well.
    return {
        {IdentifierRole, "identifier"},
        {NameRole, "name"},
        {UrlRole, "url"},
        {EmailRole, "email"},
        {PhoneRole, "phone"},
        {CountryCodeRole, "countryCode"},
        {MaxPhoneLengthRole, "maxPhoneLenght"},
        {PrivacyPolicyUrlRole, "privacyPolicyUrl"},
        {LandingUrlRole, "landingUrl"},
        {IsSelectedRole, "isSelected"},
    };
}

void RegionsModel::loadRegions(const std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>>& servers)
{
    // Appends, unlike a replacing load: a second call puts its servers behind the first ones. No
    // pointer may be null, as each is dereferenced for the copy.
    AppendRows(servers);
}

QVariant RegionsModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const Core::DataTypes::Auth::Server& server = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return server.id;
    case NameRole: return QString::fromStdString(server.name);
    case UrlRole: return QString::fromStdString(server.url);
    case EmailRole: return QString::fromStdString(server.email);
    case PhoneRole: return QString::fromStdString(server.phone);
    case CountryCodeRole: return QString::fromStdString(server.phone_country_code);
    case MaxPhoneLengthRole: return server.phone_symbol_len;
    case PrivacyPolicyUrlRole: return QString::fromStdString(server.privacy_policy_url);
    case LandingUrlRole: return QString::fromStdString(server.landing_url);
    case IsSelectedRole: return mSelected.at(index.row());
    default: return {};
    }
}

bool RegionsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!HasRow(index.row()) || role != IsSelectedRole)
        return false;
    // A false here clears every row's flag.
    SelectOnlyRow(index.row(), value.toBool());
    return true;
}

void RegionsModel::setSelected(int index, bool isSel)
{
    // A false clears only this row's flag: with row 2 selected, setSelected(0, false) changes
    // nothing, while setData with false on row 0 would clear row 2.
    SelectRow(index, isSel);
}

bool RegionsModel::selected(int index) const
{
    // False for an index outside the rows.
    return IsSelected(index);
}

int RegionsModel::getSelectedIndex() const
{
    // -1 when no row is selected.
    return LowestSelectedRow();
}

void RegionsModel::append(const Core::DataTypes::Auth::Server& server, bool isSelected)
{
    // The new row gets its flag directly; the flags of earlier rows are not cleared.
    AppendRow(server, isSelected);
}

QVariantMap RegionsModel::getObject(int index) const
{
    return RowObject(index, {{"identifier", IdentifierRole}, {"name", NameRole}});
}

} // namespace UI::ListModels
