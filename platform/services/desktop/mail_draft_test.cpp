/*
 * Pins down the exact text of both draft forms, since mail programs parse it and a changed escape
 * or line end would alter the draft. One test covers the mailto: address and the cases that give
 * none; the other covers the .eml file with an attachment, with a missing one and with none.
 */
#include "platform/services/desktop/mail_draft.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/base64.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class MailDraftTest : public TestContext {};

TEST_F(MailDraftTest, ShortMessagesBecomeMailtoAddresses) {
    MailMessage message;
    // The second address loses its leading space, and its inner \r\n becomes two spaces (%20%20),
    // so the Bcc text stays part of the recipient instead of becoming a field.
    message.to = {u"ann@example.com", u" bob@example.org\r\nBcc: eve@example.net"};
    message.subject = u"Groceries & more: ä";
    message.body = u"- milk\n\t- eggs";
    auto url = mailtoURL(message);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url,
              "mailto:ann%40example.com,bob%40example.org%20%20Bcc%3A%20eve%40example.net"
              "?subject=Groceries%20%26%20more%3A%20%C3%A4&body=-%20milk%0D%0A%09-%20eggs");
    EXPECT_TRUE(Url::parse(*url));

    // The body alone fills the limit, so the scheme, recipients and subject push the address over
    // it.
    message.body = std::u16string(kMailtoLimit, u'x');
    EXPECT_FALSE(mailtoURL(message));
    // Back to a short body, so that the attachment is the one reason left for giving no address.
    message.body = u"short";
    message.attachmentPaths = {"/tmp/x.txt"};
    EXPECT_FALSE(mailtoURL(message));
}

TEST_F(MailDraftTest, EmlFilesAreUnsentDraftsWithTheirAttachments) {
    // The spaces and the ampersand in the name must come out percent-encoded in the filename*
    // parameter.
    const std::string attachment = containerRoot() + "/Tips & Tricks.txt";
    ASSERT_TRUE(FileManager::shared().createFile(attachment, Bytes{'h', 'i'}, true));
    MailMessage message;
    message.to = {u"ann@example.com"};
    // The line break must turn into a space, which leaves 21 bytes of UTF-8 and so a single
    // encoded word.
    message.subject = u"Über\nX-Injected: yes";
    message.body = u"Line one\nLine two";
    message.attachmentPaths = {attachment};
    auto eml = emlText(message, "BOUNDARY");
    ASSERT_TRUE(eml);
    const std::string subject = "=?UTF-8?B?" + base64Encode(Bytes{0xC3, 0x9C, 'b', 'e', 'r', ' ', 'X', '-', 'I', 'n',
                                                                  'j', 'e', 'c', 't', 'e', 'd', ':', ' ', 'y', 'e', 's'}) +
                                "?=";
    // The body keeps its bare \n inside the base64, unlike the mailto: form, which turns it into
    // \r\n. The attachment's two bytes encode as aGk=.
    EXPECT_EQ(*eml, "To: ann@example.com\r\n"
                    "Subject: " + subject + "\r\n"
                    "X-Unsent: 1\r\nMIME-Version: 1.0\r\n"
                    "Content-Type: multipart/mixed; boundary=\"BOUNDARY\"\r\n\r\n"
                    "--BOUNDARY\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                        base64Encode(Bytes{'L', 'i', 'n', 'e', ' ', 'o', 'n', 'e', '\n', 'L', 'i', 'n', 'e', ' ', 't', 'w', 'o'}) +
                        "\r\n--BOUNDARY\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
                        "Content-Disposition: attachment; filename*=UTF-8''Tips%20%26%20Tricks.txt\r\n\r\naGk=\r\n"
                        "--BOUNDARY--\r\n");

    // Plain ASCII headers stay as written; a missing attachment is an error.
    message.subject = u"Plain";
    message.attachmentPaths = {containerRoot() + "/missing.txt"};
    EXPECT_FALSE(emlText(message, "B"));
    // With no attachments left the message is a single part, so the boundary given is not used.
    message.attachmentPaths.clear();
    auto plain = emlText(message, "B");
    ASSERT_TRUE(plain);
    EXPECT_NE(plain->find("Subject: Plain\r\n"), std::string::npos);
    EXPECT_EQ(plain->find("multipart"), std::string::npos);
}

}  // namespace
}  // namespace platform
