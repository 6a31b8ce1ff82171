// The hero's per-frame physics helpers: the ground probe's six ray casts over a floor of
// many boxes, and the contact fan-out handing one contact to many members that each turn
// it down with two pointer tests, as the level objects' listeners do.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "game/character/foot.h"
#include "game/commons/contact.h"

namespace {

// A floor of boxes 1 m wide and a dynamic body of the hero's size resting on it.
struct Scene
{
    Scene()
    {
        for (int i = 0; i < 400; ++i) {
            b2BodyDef def;
            def.position.Set(float(i) - 200.0f, 0.0f);
            b2Body* box = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(0.5f, 0.5f);
            box->CreateFixture(&shape, 0.0f);
        }
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(0.3f, 0.99f);
        hero = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        hero->CreateFixture(&shape, 1.0f);
        world.Step(1.0f / 60.0f, 8, 3);
    }
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* hero = nullptr;
};

void BM_GroundProbe(benchmark::State& state)
{
    Scene scene;
    b2AABB box;
    box.lowerBound.Set(-0.2f, 0.0f);
    box.upperBound.Set(0.8f, 1.0f);
    for (auto _ : state) {
        pibo::contact::informations probe(false, scene.hero, box, 5);
        benchmark::DoNotOptimize(probe.averageNormal());
    }
}
BENCHMARK(BM_GroundProbe);

// Rejects every contact not of its own body, as a listener sprite does.
class Member : public b2ContactListener
{
public:
    explicit Member(b2Body* own) : m_own(own) {}
    void BeginContact(b2Contact* contact) override
    {
        if (contact->GetFixtureA()->GetBody() == m_own ||
            contact->GetFixtureB()->GetBody() == m_own) {
            ++hits;
        }
    }
    int hits = 0;

private:
    b2Body* m_own;
};

void BM_ContactFanOut(benchmark::State& state)
{
    Scene scene;
    b2Contact* contact = scene.world.GetContactList();
    if (contact == nullptr) {
        state.SkipWithError("no contact");
        return;
    }
    std::vector<std::unique_ptr<Member>> members;
    auto& fanOut = pibo::commons::contact::listeners::instance();
    for (int i = 0; i < state.range(0); ++i) {
        members.push_back(std::make_unique<Member>(nullptr));
        fanOut.insert(members.back().get());
    }
    for (auto _ : state) {
        fanOut.BeginContact(contact);
    }
    for (auto& m : members) {
        fanOut.erase(m.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContactFanOut)->Arg(16)->Arg(128)->Arg(1024);

} // namespace
