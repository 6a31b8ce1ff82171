#pragma once
// An atom or a molecule of the level (tag 14): collected once at the hero's first touch,
// its id kept in the play context, so a rebuilt level shows it hidden.
#include <string>
#include <vector>

#include "game/objects/ObjectBases.h"

namespace pibo {
class context;
}

namespace pibo::sprites {

class item : public pibo::commons::sprite::listener<14, LVItemInfo, character>
{
public:
    // Visible unless its id was collected before the level was built.
    void postInit() override;
    void onBeginContact(b2Contact* contact, character* hero) override;
    void onEndContact(b2Contact* contact, character* hero) override;

    unsigned int contactCount() const { return m_contacts; }

    static bool isNewElement(const std::vector<std::string>& ids, const std::string& id);
    // Adds the id to its kind, counts it and gives the kind's size; answers the share of
    // the kind collected since the build, 0 when the level holds none of it.
    static float collectItem(context& play, bool isMolecule, const std::string& id,
                             unsigned int& total);

private:
    unsigned int m_contacts = 0;
};

} // namespace pibo::sprites
