/*
 * Checks how text input is routed to at most one attached receiver while keyboard notifications go
 * to each listed one. Constructing a receiver lists it and destroying it takes it off the list;
 * attaching then needs the consent of the new receiver and of the one attached before. Receivers
 * write into a log owned by the test, which shows the order of calls across them. The dispatcher
 * is a single shared object, so a test must not leave a receiver attached for the next one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SGIMEDelegate.h"
#include "engine/scene/SGIMEDispatcher.h"

namespace {

using sg::SGIMEDispatcher;

// A receiver that logs every call into a shared log, prefixed with its name.
class Receiver : public sg::SGIMEDelegate
{
public:
    // Keeps a reference to the log, so the log must be declared before its receivers.
    Receiver(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}

    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { m_log.push_back(m_name + " attached"); }
    void didDetachWithIME() override { m_log.push_back(m_name + " detached"); }
    void insertText(const char* text, int length) override
    {
        // Takes exactly length bytes and does not look for a terminator. A negative length would
        // become a huge size here, so the dispatcher has to filter those out.
        m_log.push_back(m_name + " insert " + std::string(text, size_t(length)));
    }
    void deleteBackward() override { m_log.push_back(m_name + " delete"); }
    const char* getContentText() override { return content; }
    void keyboardWillShow(sg::SGIMEKeyboardNotificationInfo& info) override
    {
        m_log.push_back(m_name + " will show " + std::to_string(int(info.duration)));
    }
    void keyboardDidHide(sg::SGIMEKeyboardNotificationInfo&) override
    {
        m_log.push_back(m_name + " did hide");
    }

    bool allowAttach = true;
    bool allowDetach = true;
    // Null by default, to show that the dispatcher turns a null answer into an empty string.
    const char* content = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A receiver with every default.
class PlainReceiver : public sg::SGIMEDelegate
{};

using Log = std::vector<std::string>;

SGIMEDispatcher* ime()
{
    return SGIMEDispatcher::sharedDispatcher();
}

TEST(IMEDispatcher, AttachingAsksBothSidesAndHandsOverInOrder)
{
    Log log;
    Receiver a("a", log), b("b", log);
    PlainReceiver plain;

    EXPECT_FALSE(ime()->attachDelegateWithIME(nullptr));
    EXPECT_FALSE(plain.attachWithIME()) << "the default refuses to attach";

    ASSERT_TRUE(a.attachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);

    // The new receiver refusing, or the attached one refusing to leave, changes nothing.
    b.allowAttach = false;
    EXPECT_FALSE(b.attachWithIME());
    b.allowAttach = true;
    a.allowDetach = false;
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);
    a.allowDetach = true;

    ASSERT_TRUE(b.attachWithIME());
    // Attaching again detaches and attaches the same receiver.
    ASSERT_TRUE(b.attachWithIME());
    // The old receiver hears of its detachment before the new one hears that it is attached, and
    // the refused attempts leave no line.
    EXPECT_EQ(log, (Log{"a attached", "a detached", "b attached", "b detached", "b attached"}));

    log.clear();
    EXPECT_FALSE(a.detachWithIME()) << "not the attached one";
    b.allowDetach = false;
    EXPECT_FALSE(b.detachWithIME());
    b.allowDetach = true;
    EXPECT_TRUE(b.detachWithIME());
    // Fails because the call before it left nobody attached.
    EXPECT_FALSE(b.detachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
    EXPECT_EQ(log, (Log{"b detached"}));
}

TEST(IMEDispatcher, UnlistedReceiversCannotAttach)
{
    Log log;
    Receiver a("a", log);
    // Undoes the listing made by the constructor, so the refusal comes from the dispatcher
    // although the receiver itself would agree.
    ime()->removeDelegate(&a);
    EXPECT_FALSE(a.attachWithIME());
    ime()->addDelegate(&a);
    ime()->addDelegate(&a); // listed once only: one notification below
    EXPECT_TRUE(a.attachWithIME());
    sg::SGIMEKeyboardNotificationInfo info;
    ime()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log, (Log{"a attached", "a did hide"}));
    EXPECT_TRUE(a.detachWithIME());
}

TEST(IMEDispatcher, TextAndDeletionsReachOnlyTheAttachedReceiver)
{
    Log log;
    Receiver a("a", log), b("b", log);

    // Nobody attached: nothing is delivered and the content is empty.
    ime()->dispatchInsertText("x", 1);
    ime()->dispatchDeleteBackward();
    EXPECT_STREQ(ime()->getContentText(), "");
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(b.attachWithIME());
    // Drops the line that attaching wrote, so the log below holds just what was dispatched.
    log.clear();
    // The length decides, not the end of the string: 3 delivers "hel".
    ime()->dispatchInsertText("hello", 3);
    // Zero and negative lengths and a null text are dropped before they reach the receiver.
    ime()->dispatchInsertText("ignored", 0);
    ime()->dispatchInsertText("ignored", -1);
    ime()->dispatchInsertText(nullptr, 4);
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(log, (Log{"b insert hel", "b delete"}));

    EXPECT_STREQ(ime()->getContentText(), "") << "a null answer becomes empty";
    b.content = "typed";
    EXPECT_STREQ(ime()->getContentText(), "typed");
    EXPECT_TRUE(b.detachWithIME());
}

// Nobody is attached here, as being listed is enough. "b" was constructed after "a", so it is told
// first.
TEST(IMEDispatcher, KeyboardNotificationsReachEveryReceiverNewestFirst)
{
    Log log;
    Receiver a("a", log), b("b", log);
    sg::SGIMEKeyboardNotificationInfo info;
    info.duration = 3;
    ime()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(log, (Log{"b will show 3", "a will show 3"}));
}

TEST(IMEDispatcher, DestroyingTheAttachedReceiverLeavesNoneAttachedSilently)
{
    Log log;
    auto a = std::make_unique<Receiver>("a", log);
    ASSERT_TRUE(a->attachWithIME());
    a.reset();
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
    // No detached line follows: the base destructor does the removal, and by then the Receiver
    // part with its name and log is gone.
    EXPECT_EQ(log, (Log{"a attached"}));
    ime()->dispatchInsertText("x", 1); // must not reach the destroyed receiver
    EXPECT_EQ(log, (Log{"a attached"}));
}

} // namespace
