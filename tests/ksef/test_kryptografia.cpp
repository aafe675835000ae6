#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <memory>

#include "ksef/kryptografia.h"
#include "ksef/wspolne/certyfikaty_testowe.h"
#include "store/blad.h"

namespace {

CertyfikatTestowy KryptoCertyfikat(RodzajKlucza rodzaj) {
    OpisCertyfikatu opis;
    opis.rodzaj = rodzaj;
    return StworzCertyfikat(opis);
}

QByteArray KryptoHex(const char* hex) { return QByteArray::fromHex(hex); }

// The message of the Odmowa the call throws; empty when it throws none (a different exception
// fails the test).
QString KryptoOdmowa(const std::function<void()>& wywolanie) {
    try {
        wywolanie();
    } catch (const Odmowa& o) {
        return o.komunikat();
    }
    return {};
}

struct KryptoPkey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using KryptoKlucz = std::unique_ptr<EVP_PKEY, KryptoPkey>;

KryptoKlucz KryptoKluczZPem(const QByteArray& pem, const QByteArray& haslo) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    QByteArray kopia = haslo;
    EVP_PKEY* k = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, kopia.isEmpty() ? nullptr : kopia.data());
    BIO_free(bio);
    return KryptoKlucz(k);
}

KryptoKlucz KryptoKluczPublicznyZPem(const QByteArray& pem) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    EVP_PKEY* k = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return KryptoKlucz(k);
}

// Verification by OpenSSL directly, apart from the code under test.
bool KryptoSprawdzPodpis(EVP_PKEY* publiczny, const QByteArray& dane, const QByteArray& podpis, bool pss) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    bool dobry = EVP_DigestVerifyInit(ctx, &pctx, EVP_sha256(), nullptr, publiczny) == 1;
    if (dobry && pss)
        dobry = EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) == 1 &&
                EVP_PKEY_CTX_set_rsa_mgf1_md(pctx, EVP_sha256()) == 1 &&
                EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, 32) == 1;
    dobry = dobry && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(podpis.constData()),
                                      static_cast<size_t>(podpis.size()),
                                      reinterpret_cast<const unsigned char*>(dane.constData()),
                                      static_cast<size_t>(dane.size())) == 1;
    EVP_MD_CTX_free(ctx);
    return dobry;
}

QByteArray KryptoRsNaDer(const QByteArray& rs) {
    ECDSA_SIG* sig = ECDSA_SIG_new();
    const int pol = static_cast<int>(rs.size() / 2);
    const auto* b = reinterpret_cast<const unsigned char*>(rs.constData());
    ECDSA_SIG_set0(sig, BN_bin2bn(b, pol, nullptr), BN_bin2bn(b + pol, pol, nullptr));
    unsigned char* der = nullptr;
    const int ile = i2d_ECDSA_SIG(sig, &der);
    QByteArray wynik(reinterpret_cast<const char*>(der), ile);
    OPENSSL_free(der);
    ECDSA_SIG_free(sig);
    return wynik;
}

// Raw AES-256-CBC without padding, to look at the padding the code under test wrote.
QByteArray KryptoAesBezDopelnienia(const QByteArray& szyfrogram, const QByteArray& klucz,
                                   const QByteArray& iv) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(klucz.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray wynik(szyfrogram.size() + 16, '\0');
    int a = 0, b = 0;
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(wynik.data()), &a,
                      reinterpret_cast<const unsigned char*>(szyfrogram.constData()),
                      static_cast<int>(szyfrogram.size()));
    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(wynik.data()) + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    wynik.resize(a + b);
    return wynik;
}

QString KryptoZapisz(const QTemporaryDir& katalog, const QString& nazwa, const QByteArray& dane) {
    const QString sciezka = katalog.filePath(nazwa);
    QFile plik(sciezka);
    EXPECT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(dane);
    return sciezka;
}

TEST(Kryptografia, Sha256ZnaneWartosci) {
    struct Przypadek {
        QByteArray dane;
        const char* hex;
        const char* base64;
    };
    const Przypadek przypadki[] = {
        {QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
        {QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(Sha256(p.dane), KryptoHex(p.hex));
        EXPECT_EQ(Sha256Base64(p.dane), QString::fromLatin1(p.base64));
    }
}

TEST(Kryptografia, LosoweBajty) {
    EXPECT_TRUE(LosoweBajty(0).isEmpty());
    const QByteArray a = LosoweBajty(32), b = LosoweBajty(32);
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
    EXPECT_FALSE(KryptoOdmowa([] { LosoweBajty(-1); }).isEmpty());
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt): the four blocks, then the padding block PKCS#7 adds.
TEST(Kryptografia, Aes256CbcWektorNist) {
    const QByteArray klucz = KryptoHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = KryptoHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray jawne = KryptoHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray oczekiwany = KryptoHex(
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    const QByteArray szyfrogram = SzyfrujAes256Cbc(jawne, klucz, iv);
    ASSERT_EQ(szyfrogram.size(), 80);
    EXPECT_EQ(szyfrogram.left(64), oczekiwany);
    EXPECT_EQ(KryptoAesBezDopelnienia(szyfrogram, klucz, iv).mid(64), QByteArray(16, '\x10'));
    EXPECT_EQ(OdszyfrujAes256Cbc(szyfrogram, klucz, iv), jawne);
}

TEST(Kryptografia, Aes256CbcDopelnieniePkcs7) {
    const QByteArray klucz = LosoweBajty(32), iv = LosoweBajty(16);
    struct Przypadek {
        int dlugosc;
        int dlugoscSzyfrogramu;
        char dopelnienie;
    };
    const Przypadek przypadki[] = {{0, 16, 16}, {15, 16, 1}, {16, 32, 16}, {17, 32, 15}};
    for (const auto& p : przypadki) {
        const QByteArray jawne = LosoweBajty(p.dlugosc);
        const QByteArray szyfrogram = SzyfrujAes256Cbc(jawne, klucz, iv);
        EXPECT_EQ(szyfrogram.size(), p.dlugoscSzyfrogramu) << p.dlugosc;
        const QByteArray surowe = KryptoAesBezDopelnienia(szyfrogram, klucz, iv);
        EXPECT_EQ(surowe.left(p.dlugosc), jawne) << p.dlugosc;
        EXPECT_EQ(surowe.mid(p.dlugosc), QByteArray(p.dopelnienie, p.dopelnienie)) << p.dlugosc;
        EXPECT_EQ(OdszyfrujAes256Cbc(szyfrogram, klucz, iv), jawne) << p.dlugosc;
    }
}

TEST(Kryptografia, Aes256CbcOdmowy) {
    const QByteArray klucz = KryptoHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = KryptoHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray szyfrogram = SzyfrujAes256Cbc(QByteArray("faktura"), klucz, iv);
    QByteArray innyKlucz = klucz;
    innyKlucz[0] = static_cast<char>(innyKlucz[0] ^ 1);
    const std::function<void()> przypadki[] = {
        [&] { SzyfrujAes256Cbc("x", klucz.left(31), iv); },
        [&] { SzyfrujAes256Cbc("x", klucz, iv.left(15)); },
        [&] { OdszyfrujAes256Cbc(szyfrogram.left(15), klucz, iv); },
        [&] { OdszyfrujAes256Cbc(QByteArray(), klucz, iv); },
        // Fixed inputs, so the wrong key gives the same (bad) padding at every run.
        [&] { OdszyfrujAes256Cbc(szyfrogram, innyKlucz, iv); },
    };
    for (const auto& p : przypadki) EXPECT_FALSE(KryptoOdmowa(p).isEmpty());
    EXPECT_TRUE(KryptoOdmowa([&] {
                    OdszyfrujAes256Cbc(szyfrogram, innyKlucz, iv);
                }).startsWith(QStringLiteral("Nie udało się odszyfrować")));
}

TEST(Kryptografia, CertyfikatZKazdejPostaci) {
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    for (const RodzajKlucza rodzaj : {RodzajKlucza::Rsa2048, RodzajKlucza::EcP256}) {
        OpisCertyfikatu opis;
        opis.rodzaj = rodzaj;
        opis.nazwa = QStringLiteral("Łódzka Spółka");
        opis.nip = QStringLiteral("5265877635");
        opis.numerSeryjny = 0x0123456789ABCDEFull;
        opis.od = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
        opis.do_ = QDateTime(QDate(2028, 6, 7), QTime(8, 9, 10), QTimeZone::utc());
        const CertyfikatTestowy testowy = StworzCertyfikat(opis);
        const CertyfikatX509 postaci[] = {
            CertyfikatX509::zBajtow(testowy.certyfikatPem),
            CertyfikatX509::zBajtow(testowy.certyfikatDer),
            CertyfikatX509::zBase64Der(testowy.certyfikatDer.toBase64()),
            // The PEM body without its header lines, line breaks and all.
            CertyfikatX509::zBase64Der(
                QString::fromLatin1(testowy.certyfikatPem).section(QStringLiteral("-----"), 2, 2).toLatin1()),
            CertyfikatX509::zPliku(KryptoZapisz(katalog, QStringLiteral("c.crt"), testowy.certyfikatPem)),
            // A PEM file with the key first and the certificate after it.
            CertyfikatX509::zPliku(
                KryptoZapisz(katalog, QStringLiteral("c.pem"), testowy.kluczPem + testowy.certyfikatPem)),
        };
        for (const CertyfikatX509& c : postaci) {
            EXPECT_EQ(c.der(), testowy.certyfikatDer);
            EXPECT_EQ(c.numerSeryjnyHex(), QStringLiteral("0123456789ABCDEF"));
            EXPECT_EQ(c.numerSeryjnyHex(), testowy.numerSeryjnyHex);
            EXPECT_EQ(c.odciskSha256Hex(),
                      QString::fromLatin1(Sha256(testowy.certyfikatDer).toHex().toUpper()));
            EXPECT_EQ(c.waznyOd(), opis.od);
            EXPECT_EQ(c.waznyDo(), opis.do_);
            EXPECT_TRUE(c.podmiot().contains(QStringLiteral("CN=Łódzka Spółka")))
                << c.podmiot().toStdString();
            EXPECT_TRUE(c.podmiot().contains(QStringLiteral("VATPL-5265877635")))
                << c.podmiot().toStdString();
            EXPECT_EQ(c.wystawca(), c.podmiot());  // self-signed
            EXPECT_EQ(c.kluczRsa(), rodzaj == RodzajKlucza::Rsa2048);
        }
        // Copies share the certificate and outlive the original.
        CertyfikatX509 kopia = postaci[0];
        CertyfikatX509 przeniesiony = std::move(kopia);
        EXPECT_EQ(przeniesiony.der(), testowy.certyfikatDer);
    }
}

TEST(Kryptografia, NieCertyfikat) {
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    const CertyfikatTestowy testowy = StworzCertyfikat({});
    const QString plikKlucza = KryptoZapisz(katalog, QStringLiteral("k.key"), testowy.kluczPem);
    const QString duzy = KryptoZapisz(katalog, QStringLiteral("duzy.crt"), QByteArray(1024 * 1024 + 1, 'A'));
    const QString brak = katalog.filePath(QStringLiteral("brak.crt"));
    QByteArray uszkodzonyDer = testowy.certyfikatDer;
    uszkodzonyDer.truncate(uszkodzonyDer.size() / 2);
    struct Przypadek {
        std::function<void()> wywolanie;
        QString komunikat;
    };
    const Przypadek przypadki[] = {
        {[&] { CertyfikatX509::zPliku(plikKlucza); },
         QStringLiteral("Plik „%1” nie jest certyfikatem X.509.").arg(plikKlucza)},
        {[&] { CertyfikatX509::zBajtow("nie certyfikat"); },
         QStringLiteral("Dane nie są certyfikatem X.509.")},
        {[&] { CertyfikatX509::zBajtow(uszkodzonyDer); }, QStringLiteral("Dane nie są certyfikatem X.509.")},
        {[&] { CertyfikatX509::zBajtow(QByteArray()); }, QStringLiteral("Dane nie są certyfikatem X.509.")},
        {[&] { CertyfikatX509::zBase64Der("@@@"); }, QStringLiteral("Dane nie są certyfikatem X.509.")},
        {[&] { CertyfikatX509::zBase64Der(testowy.certyfikatPem); },
         QStringLiteral("Dane nie są certyfikatem X.509.")},
        {[&] { CertyfikatX509::zPliku(duzy); },
         QStringLiteral("Plik „%1” jest za duży jak na certyfikat lub klucz.").arg(duzy)},
    };
    for (const auto& p : przypadki) EXPECT_EQ(KryptoOdmowa(p.wywolanie), p.komunikat);
    EXPECT_TRUE(KryptoOdmowa([&] {
                    CertyfikatX509::zPliku(brak);
                }).startsWith(QStringLiteral("Nie można otworzyć pliku „%1”").arg(brak)));
}

TEST(Kryptografia, RsaOaepOdszyfrowujeKluczPrywatny) {
    const CertyfikatTestowy testowy = StworzCertyfikat({});
    const CertyfikatX509 cert = CertyfikatX509::zBajtow(testowy.certyfikatDer);
    const KryptoKlucz prywatny = KryptoKluczZPem(testowy.kluczPem, {});
    ASSERT_TRUE(prywatny);
    for (const int dlugosc : {0, 1, 32, 190}) {  // 190: the most OAEP-SHA-256 carries in 2048 bits
        const QByteArray jawne = LosoweBajty(dlugosc);
        const QByteArray szyfrogram = SzyfrujRsaOaep(cert, jawne);
        EXPECT_EQ(szyfrogram.size(), 256);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(prywatny.get(), nullptr);
        ASSERT_EQ(EVP_PKEY_decrypt_init(ctx), 1);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING);
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256());
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256());
        QByteArray wynik(256, '\0');
        size_t ile = 256;
        EXPECT_EQ(EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(wynik.data()), &ile,
                                   reinterpret_cast<const unsigned char*>(szyfrogram.constData()),
                                   static_cast<size_t>(szyfrogram.size())),
                  1);
        EVP_PKEY_CTX_free(ctx);
        wynik.resize(static_cast<qsizetype>(ile));
        EXPECT_EQ(wynik, jawne) << dlugosc;
    }
    // Two encryptions of the same data differ (OAEP is randomised).
    EXPECT_NE(SzyfrujRsaOaep(cert, "a"), SzyfrujRsaOaep(cert, "a"));
    EXPECT_FALSE(KryptoOdmowa([&] { SzyfrujRsaOaep(cert, QByteArray(191, 'x')); }).isEmpty());

    OpisCertyfikatu ec;
    ec.rodzaj = RodzajKlucza::EcP256;
    const CertyfikatX509 certEc = CertyfikatX509::zBajtow(StworzCertyfikat(ec).certyfikatPem);
    EXPECT_TRUE(
        KryptoOdmowa([&] { SzyfrujRsaOaep(certEc, "a"); }).contains(QStringLiteral("nie ma klucza RSA")));
}

// Encrypted PKCS#8 as DER, from the PEM key the helper made.
QByteArray KryptoZaszyfrowanyDer(const QByteArray& pem, const QByteArray& haslo) {
    const KryptoKlucz k = KryptoKluczZPem(pem, haslo);
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray kopia = haslo;
    i2d_PKCS8PrivateKey_bio(bio, k.get(), EVP_aes_256_cbc(), kopia.data(), static_cast<int>(kopia.size()),
                            nullptr, nullptr);
    char* dane = nullptr;
    const long ile = BIO_get_mem_data(bio, &dane);
    QByteArray wynik(dane, ile);
    BIO_free(bio);
    return wynik;
}

TEST(Kryptografia, KluczPrywatnyZHaslem) {
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    const QByteArray haslo = "Tajne-hasło 1";
    for (const RodzajKlucza rodzaj : {RodzajKlucza::Rsa2048, RodzajKlucza::EcP256}) {
        OpisCertyfikatu opis;
        opis.rodzaj = rodzaj;
        opis.haslo = haslo;
        const CertyfikatTestowy testowy = StworzCertyfikat(opis);
        const CertyfikatX509 cert = CertyfikatX509::zBajtow(testowy.certyfikatPem);
        const CertyfikatX509 obcy = CertyfikatX509::zBajtow(KryptoCertyfikat(rodzaj).certyfikatPem);
        const QString plik = KryptoZapisz(katalog, QStringLiteral("klucz.key"), testowy.kluczPem);
        const QByteArray der = KryptoZaszyfrowanyDer(testowy.kluczPem, haslo);
        ASSERT_FALSE(der.isEmpty());

        const KluczPrywatny odczytane[] = {
            KluczPrywatny::zBajtow(testowy.kluczPem, haslo),
            KluczPrywatny::zBajtow(der, haslo),
            KluczPrywatny::zPliku(plik, haslo),
        };
        for (const KluczPrywatny& k : odczytane) {
            EXPECT_EQ(k.rsa(), rodzaj == RodzajKlucza::Rsa2048);
            EXPECT_TRUE(k.pasujeDo(cert));
            EXPECT_FALSE(k.pasujeDo(obcy));
        }

        struct Przypadek {
            std::function<void()> wywolanie;
            QString komunikat;
        };
        const Przypadek przypadki[] = {
            {[&] { KluczPrywatny::zPliku(plik, "złe hasło"); },
             QStringLiteral("Nieprawidłowe hasło do klucza „%1”.").arg(plik)},
            {[&] { KluczPrywatny::zBajtow(testowy.kluczPem, "złe hasło"); },
             QStringLiteral("Nieprawidłowe hasło do klucza prywatnego.")},
            {[&] { KluczPrywatny::zBajtow(der, "złe hasło"); },
             QStringLiteral("Nieprawidłowe hasło do klucza prywatnego.")},
            {[&] { KluczPrywatny::zPliku(plik, {}); },
             QStringLiteral("Klucz „%1” jest chroniony hasłem; podaj hasło.").arg(plik)},
            {[&] { KluczPrywatny::zBajtow(testowy.certyfikatPem, haslo); },
             QStringLiteral("Dane nie są kluczem prywatnym (PKCS#8).")},
        };
        for (const auto& p : przypadki) EXPECT_EQ(KryptoOdmowa(p.wywolanie), p.komunikat);
    }
}

TEST(Kryptografia, KluczBezHasla) {
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    const CertyfikatTestowy testowy = KryptoCertyfikat(RodzajKlucza::EcP256);
    const KluczPrywatny k = KluczPrywatny::zBajtow(testowy.kluczPem, {});
    EXPECT_TRUE(k.pasujeDo(CertyfikatX509::zBajtow(testowy.certyfikatDer)));
    const QString smieci =
        KryptoZapisz(katalog, QStringLiteral("smieci.key"), "-----BEGIN PRIVATE KEY-----\nxx\n");
    EXPECT_EQ(KryptoOdmowa([&] { KluczPrywatny::zPliku(smieci, {}); }),
              QStringLiteral("Plik „%1” nie zawiera klucza prywatnego (PKCS#8).").arg(smieci));
}

TEST(Kryptografia, PodpisySprawdzaOpenSsl) {
    const QByteArray dane = "ciąg do podpisu: https://qr-test.ksef.mf.gov.pl/certificate/Nip/5265877635";
    for (const RodzajKlucza rodzaj : {RodzajKlucza::Rsa2048, RodzajKlucza::EcP256}) {
        const CertyfikatTestowy testowy = KryptoCertyfikat(rodzaj);
        const KluczPrywatny k = KluczPrywatny::zBajtow(testowy.kluczPem, {});
        const KryptoKlucz publiczny = KryptoKluczPublicznyZPem(testowy.kluczPublicznyPem);
        ASSERT_TRUE(publiczny);
        const bool rsa = rodzaj == RodzajKlucza::Rsa2048;

        const QByteArray zwykly = k.podpiszSha256(dane);
        EXPECT_TRUE(KryptoSprawdzPodpis(publiczny.get(), dane, zwykly, false));
        EXPECT_FALSE(KryptoSprawdzPodpis(publiczny.get(), dane + "x", zwykly, false));
        if (rsa) {
            // PKCS#1 v1.5 is deterministic; PSS is not.
            EXPECT_EQ(zwykly, k.podpiszSha256(dane));
            const QByteArray pss = k.podpiszPssLubRs(dane);
            EXPECT_EQ(pss.size(), 256);
            EXPECT_TRUE(KryptoSprawdzPodpis(publiczny.get(), dane, pss, true));
            EXPECT_FALSE(KryptoSprawdzPodpis(publiczny.get(), dane, pss, false));
        } else {
            for (int i = 0; i < 8; ++i) {  // R or S with leading zero bytes keeps its place
                const QByteArray rs = k.podpiszPssLubRs(dane);
                ASSERT_EQ(rs.size(), 64);
                EXPECT_TRUE(KryptoSprawdzPodpis(publiczny.get(), dane, KryptoRsNaDer(rs), false));
            }
        }
    }
}

}  // namespace
