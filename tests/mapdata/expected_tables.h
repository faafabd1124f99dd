/*
 * Supplies the reference values for the data reader and loading tests, as two text tables and the
 * functions that parse them. tableRows cuts a table into lines and splitFields cuts a line into
 * trimmed cells; expectedBorder and expectedTowns turn those cells into numbers and names. Nothing
 * is cached: each call parses its table again and returns a vector of its own. The values stay in
 * the notation of the data text, so a test of converted coordinates has to convert them itself.
 */
#pragma once
// The border and the towns as the map tables list them, in degrees x 100 + minutes: kept apart from
// the data text so that a slip in either shows as a difference.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korval::testing {

// Points | latitude,longitude of each point in turn.
inline constexpr std::string_view expectedBorderRows = R"(
| 1-7 | 5123,321 5121,308 5114,255 5105,232 5100,235 5057,237 5056,235 |
| 8-14 | 5049,238 5049,244 5044,248 5044,250 5042,253 5045,256 5048,307 |
| 15-21 | 5043,312 5043,314 5033,316 5030,322 5033,328 5033,330 5030,330 |
| 22-28 | 5030,335 5028,338 5025,339 5023,338 5020,340 5019,342 5022,344 |
| 29-35 | 5022,350 5020,353 5022,401 5018,407 5017,407 5017,408 5015,409 |
| 36-42 | 5017,410 5016,413 5013,409 5010,409 5008,408 5007,409 5007,412 |
| 43-49 | 5005,413 5004,409 5002,408 5001,409 4958,410 4956,426 5000,440 |
| 50-56 | 5005,441 5010,450 5008,454 4959,447 4958,447 4957,451 4955,453 |
| 57-63 | 4953,451 4950,452 4948,451 4949,459 4946,506 4943,508 4943,510 |
| 64-70 | 4942,510 4942,516 4943,517 4939,520 4938,518 4937,518 4937,521 |
| 71-77 | 4935,526 4934,527 4933,526 4932,528 4931,526 4929,529 4931,532 |
| 78-84 | 4929,537 4933,540 4932,545 4933,545 4932,549 4940,554 4941,552 |
| 85-91 | 4943,553 4944,551 4944,550 4945,550 4947,547 4947,545 4952,545 |
| 92-98 | 4953,547 4955,545 4958,546 4959,550 5000,549 5001,550 5004,552 |
| 99-105 | 5005,551 5007,554 5008,558 5010,558 5011,601 5009,604 5010,605 |
| 106-112 | 5010,607 5008,607 5008,609 5010,609 5011,611 5014,611 5015,613 |
| 113-119 | 5016,617 5019,619 5020,625 5024,621 5027,623 5028,624 5029,624 |
| 120-126 | 5030,614 5033,611 5038,616 5038,611 5040,610 5043,606 5043,602 |
| 127-133 | 5046,602 5046,559 5047,558 5046,556 5046,553 5047,552 5046,551 |
| 134-140 | 5046,547 5048,545 5046,543 5046,541 5048,542 5049,542 5050,539 |
| 141-147 | 5053,539 5053,542 5055,543 5058,545 5058,544 5102,546 5102,545 |
| 148-154 | 5104,546 5104,547 5106,547 5106,550 5107,550 5107,548 5108,552 |
| 155-161 | 5109,548 5108,547 5111,547 5111,540 5114,534 5116,543 5118,530 |
| 162-168 | 5117,525 5117,515 5118,515 5119,512 5118,510 5119,509 5121,509 |
| 169-175 | 5123,506 5125,507 5127,506 5127,502 5129,501 5127,500 5124,455 |
| 176-182 | 5125,450 5125,447 5127,447 5127,450 5129,450 5131,446 5127,440 |
| 183-189 | 5127,432 5129,432 5127,422 5125,423 5122,426 5121,423 5123,420 |
| 190-196 | 5123,415 5118,419 5116,417 5115,424 5113,422 5113,421 5115,423 |
| 197-203 | 5116,416 5118,418 5122,414 5115,403 5115,400 5113,355 5113,354 |
| 204-210 | 5114,354 5113,353 5113,346 5116,346 5119,335 5118,330 5118,331 |
| 211-213 | 5118,326 5120,322 5123,321 |
)";

// No. | "Name" | latitude | longitude; entries 1 to 70 form the first level group.
inline constexpr std::string_view expectedTownRows = R"(
| 1 | "Aalst" | 5056 | 402 |
| 2 | "Aarschot" | 5059 | 450 |
| 3 | "Antwerpen" | 5114 | 425 |
| 4 | "Ath" | 5038 | 347 |
| 5 | "Aywaille" | 5028 | 541 |
| 6 | "Bergen" | 5027 | 357 |
| 7 | "Blankenberge" | 5121 | 308 |
| 8 | "Bouillon" | 4947 | 506 |
| 9 | "Brasschaat" | 5117 | 430 |
| 10 | "Brugge" | 5113 | 314 |
| 11 | "Charleroi" | 5025 | 428 |
| 12 | "Couvin" | 5004 | 430 |
| 13 | "Damme" | 5115 | 316 |
| 14 | "De Panne" | 5106 | 237 |
| 15 | "Deinze" | 5059 | 331 |
| 16 | "Diest" | 5059 | 504 |
| 17 | "Dinant" | 5015 | 455 |
| 18 | "Eisden" | 5059 | 543 |
| 19 | "Florenville" | 4942 | 519 |
| 20 | "Geel" | 5110 | 500 |
| 21 | "Genk" | 5057 | 530 |
| 22 | "Gent" | 5103 | 343 |
| 23 | "Han-sur-Lesse" | 5007 | 512 |
| 24 | "Hasselt" | 5056 | 521 |
| 25 | "Heist" | 5122 | 312 |
| 26 | "Herbeumont" | 4946 | 514 |
| 27 | "Herentals" | 5111 | 450 |
| 28 | "Herstal" | 5040 | 538 |
| 29 | "Heverlee" | 5052 | 442 |
| 30 | "Houthalen" | 5102 | 522 |
| 31 | "Ieper" | 5052 | 253 |
| 32 | "Kasterlee" | 5115 | 458 |
| 33 | "Knokke" | 5122 | 317 |
| 34 | "Koksijde-Bad" | 5107 | 240 |
| 35 | "Kortrijk" | 5050 | 316 |
| 36 | "La Roche-en-Ardenne" | 5011 | 535 |
| 37 | "Leuven" | 5053 | 443 |
| 38 | "Leuze" | 5036 | 338 |
| 39 | "Lokeren" | 5107 | 400 |
| 40 | "Lommel" | 5114 | 520 |
| 41 | "Luik" | 5038 | 534 |
| 42 | "Maaseik" | 5106 | 548 |
| 43 | "Maldegem" | 5113 | 327 |
| 44 | "Marche-en-Famenne" | 5014 | 521 |
| 45 | "Mechelen" | 5103 | 430 |
| 46 | "Middelkerke" | 5111 | 249 |
| 47 | "Mol" | 5111 | 508 |
| 48 | "Namen" | 5028 | 452 |
| 49 | "Nieuwpoort" | 5108 | 246 |
| 50 | "Oostende" | 5112 | 255 |
| 51 | "Poperinge" | 5052 | 243 |
| 52 | "Rochefort" | 5010 | 514 |
| 53 | "Ronse" | 5045 | 335 |
| 54 | "St.-Niklaas" | 5110 | 409 |
| 55 | "St.-Hubert" | 5002 | 523 |
| 56 | "St.-Vith" | 5017 | 608 |
| 57 | "Tienen" | 5048 | 457 |
| 58 | "Torhout" | 5104 | 306 |
| 59 | "Tournai" | 5036 | 323 |
| 60 | "Turnhout" | 5120 | 457 |
| 61 | "Veurne" | 5104 | 240 |
| 62 | "Virton" | 4934 | 532 |
| 63 | "Walcourt" | 5015 | 427 |
| 64 | "Wavre" | 5043 | 437 |
| 65 | "Yvoir" | 5020 | 453 |
| 66 | "Zeebrugge" | 5122 | 311 |
| 67 | "Zolder" | 5102 | 520 |
| 68 | "Brussel" | 5050 | 420 |
| 69 | "Verviers" | 5036 | 551 |
| 70 | "Waregem" | 5054 | 327 |
| 71 | "Amay" | 5033 | 519 |
| 72 | "Andenne" | 5029 | 507 |
| 73 | "Anderlecht" | 5051 | 418 |
| 74 | "Anderlues" | 5025 | 416 |
| 75 | "Ans" | 5039 | 532 |
| 76 | "Antoing" | 5034 | 327 |
| 77 | "Arendonk" | 5119 | 506 |
| 78 | "Arlon" | 4941 | 549 |
| 79 | "As" | 5101 | 535 |
| 80 | "Asse" | 5055 | 412 |
| 81 | "Assenede" | 5115 | 345 |
| 82 | "Athus" | 4934 | 550 |
| 83 | "Auvelais" | 5027 | 438 |
| 84 | "Balen" | 5110 | 511 |
| 85 | "Bastogne" | 5001 | 543 |
| 86 | "Beauraing" | 5007 | 458 |
| 87 | "Beerse" | 5120 | 450 |
| 88 | "Beringen" | 5103 | 514 |
| 89 | "Bertrix" | 4952 | 516 |
| 90 | "Beveren" | 5114 | 416 |
| 91 | "Bilzen" | 5053 | 531 |
| 92 | "Binche" | 5025 | 410 |
| 93 | "Blaton" | 5030 | 339 |
| 94 | "Bocholt" | 5110 | 535 |
| 95 | "Bomal" | 5023 | 532 |
| 96 | "Boom" | 5105 | 422 |
| 97 | "Borgloon" | 5047 | 522 |
| 98 | "Braine-l'Alleud" | 5041 | 422 |
| 99 | "Braine-le-Comte" | 5037 | 408 |
| 100 | "Brecht" | 5122 | 439 |
| 101 | "Bredene" | 5113 | 258 |
| 102 | "Bree" | 5108 | 536 |
| 103 | "Bullange" | 5024 | 617 |
| 104 | "Chatelet" | 5025 | 432 |
| 105 | "Chenee" | 5037 | 538 |
| 106 | "Chievres" | 5035 | 348 |
| 107 | "Chimay" | 5003 | 420 |
| 108 | "Ciney" | 5018 | 508 |
| 109 | "Clabecq" | 5042 | 413 |
| 110 | "Comblain-au-Pont" | 5028 | 534 |
| 111 | "Comines" | 5046 | 300 |
| 112 | "Coo" | 5024 | 552 |
| 113 | "Denderleeuw" | 5054 | 405 |
| 114 | "Dendermonde" | 5102 | 407 |
| 115 | "Diksmuide" | 5102 | 252 |
| 116 | "Dison" | 5037 | 551 |
| 117 | "Duffel" | 5105 | 430 |
| 118 | "Eeklo" | 5111 | 334 |
| 119 | "Ekeren" | 5117 | 425 |
| 120 | "Esneux" | 5032 | 534 |
| 121 | "Essen" | 5128 | 429 |
| 122 | "Eupen" | 5038 | 602 |
| 123 | "Evergem" | 5107 | 342 |
| 124 | "Fleurus" | 5030 | 433 |
| 125 | "Floreffe" | 5026 | 446 |
| 126 | "Florennes" | 5015 | 436 |
| 127 | "Frameries" | 5025 | 354 |
| 128 | "Francorchamps" | 5027 | 558 |
| 129 | "Gedinne" | 4959 | 456 |
| 130 | "Gembloux" | 5034 | 442 |
| 131 | "Geraardsbergen" | 5046 | 353 |
| 132 | "Gilly" | 5026 | 428 |
| 133 | "Gosselies" | 5028 | 427 |
| 134 | "Halanzy" | 4934 | 545 |
| 135 | "Halle" | 5044 | 414 |
| 136 | "Hamme" | 5106 | 408 |
| 137 | "Hamont" | 5115 | 533 |
| 138 | "Hannut" | 5041 | 506 |
| 139 | "Harelbeke" | 5052 | 319 |
| 140 | "Hechtel" | 5108 | 523 |
| 141 | "Heist o.d. Berg" | 5105 | 444 |
| 142 | "Heron" | 5033 | 507 |
| 143 | "Hoboken" | 5111 | 421 |
| 144 | "Hoegaarden" | 5046 | 453 |
| 145 | "Hoeilaart" | 5046 | 429 |
| 146 | "Houffalize" | 5008 | 548 |
| 147 | "Huy" | 5031 | 515 |
| 148 | "Izegem" | 5055 | 314 |
| 149 | "Jambes" | 5028 | 453 |
| 150 | "Jemappes" | 5027 | 354 |
| 151 | "Jemeppe" | 5028 | 440 |
| 152 | "Jodoigne" | 5044 | 452 |
| 153 | "Jumet" | 5027 | 428 |
| 154 | "Kalmthout" | 5123 | 429 |
| 155 | "Kapellen" | 5119 | 426 |
| 156 | "Kessel-Lo" | 5053 | 444 |
| 157 | "Kruishoutem" | 5055 | 331 |
| 158 | "La Louviere" | 5029 | 411 |
| 159 | "Lanaken" | 5054 | 539 |
| 160 | "Landen" | 5045 | 506 |
| 161 | "Lebbeke" | 5100 | 408 |
| 162 | "Leopoldsburg" | 5107 | 516 |
| 163 | "Lessines" | 5043 | 349 |
| 164 | "Libramont" | 4955 | 523 |
| 165 | "Lier" | 5108 | 435 |
| 166 | "Lierneux" | 5017 | 548 |
| 167 | "Limbourg" | 5037 | 557 |
| 168 | "Lo" | 5059 | 245 |
| 169 | "Malmedy" | 5026 | 602 |
| 170 | "Marbehan" | 4943 | 533 |
| 171 | "Marchin" | 5028 | 515 |
| 172 | "Marienbourg" | 5006 | 431 |
| 173 | "Martelange" | 4950 | 545 |
| 174 | "Meerle" | 5128 | 449 |
| 175 | "Menen" | 5048 | 307 |
| 176 | "Merchtem" | 5058 | 414 |
| 177 | "Merelbeke" | 5100 | 345 |
| 178 | "Meulebeke" | 5057 | 317 |
| 179 | "Montignies" | 5024 | 429 |
| 180 | "Mooscron" | 5045 | 313 |
| 181 | "Mortsel" | 5111 | 426 |
| 182 | "Neufchateau" | 4951 | 527 |
| 183 | "Nimy" | 5029 | 356 |
| 184 | "Ninove" | 5050 | 401 |
| 185 | "Nivelles" | 5036 | 420 |
| 186 | "Olen" | 5109 | 451 |
| 187 | "Ottignies" | 5040 | 434 |
| 188 | "Oudenaarde" | 5051 | 336 |
| 189 | "Ougree" | 5036 | 533 |
| 190 | "Overijse" | 5046 | 433 |
| 191 | "Overpelt" | 5113 | 527 |
| 192 | "Paliseul" | 4954 | 509 |
| 193 | "Passendale" | 5054 | 301 |
| 194 | "Pepinster" | 5034 | 549 |
| 195 | "Peruwelz" | 5031 | 336 |
| 196 | "Perwez" | 5037 | 449 |
| 197 | "Philippeville" | 5012 | 432 |
| 198 | "Poppel" | 5126 | 502 |
| 199 | "Quatre-Bras" | 5035 | 428 |
| 200 | "Quenast" | 5040 | 410 |
| 201 | "Quevy" | 5023 | 356 |
| 202 | "Remouchamps" | 5029 | 544 |
| 203 | "Retie" | 5116 | 506 |
| 204 | "Roesbrugge-Haringe" | 5055 | 238 |
| 205 | "Roeselare" | 5057 | 308 |
| 206 | "Ruiselede" | 5103 | 324 |
| 207 | "Rupelmonde" | 5108 | 418 |
| 208 | "Schaarbeek" | 5052 | 422 |
| 209 | "Scherpenheuvel" | 5059 | 459 |
| 210 | "Seneffe" | 5032 | 415 |
| 211 | "Seraing" | 5037 | 531 |
| 212 | "Soignies" | 5035 | 404 |
| 213 | "Spa" | 5030 | 552 |
| 214 | "St. Amandsberg" | 5104 | 345 |
| 215 | "St. Andries" | 5112 | 311 |
| 216 | "St.-Gillis" | 5050 | 421 |
| 217 | "St.-Ghislain" | 5027 | 347 |
| 218 | "St.-Gillis-Waas" | 5115 | 407 |
| 219 | "St.-Truiden" | 5049 | 512 |
| 220 | "Stavelot" | 5024 | 556 |
| 221 | "Sugny" | 4949 | 454 |
| 222 | "Temse" | 5108 | 413 |
| 223 | "Ternaaien" | 5047 | 541 |
| 224 | "Tervuren" | 5049 | 431 |
| 225 | "Tessenderlo" | 5104 | 506 |
| 226 | "Theux" | 5032 | 549 |
| 227 | "Thuin" | 5021 | 418 |
| 228 | "Tielt" | 5100 | 320 |
| 229 | "Tongeren" | 5046 | 529 |
| 230 | "Trois Ponts" | 5023 | 553 |
| 231 | "Tubize" | 5042 | 412 |
| 232 | "Ukkel" | 5047 | 422 |
| 233 | "Vielsalm" | 5017 | 555 |
| 234 | "Vilvoorde" | 5056 | 425 |
| 235 | "Waremme" | 5042 | 515 |
| 236 | "Wasmes" | 5026 | 351 |
| 237 | "Waterloo" | 5043 | 424 |
| 238 | "Wervik" | 5047 | 302 |
| 239 | "Westende" | 5110 | 247 |
| 240 | "Wetteren" | 5100 | 352 |
| 241 | "Wevelgem" | 5049 | 311 |
| 242 | "Wijnegem" | 5114 | 432 |
| 243 | "Willebroek" | 5104 | 421 |
| 244 | "Zandvliet" | 5122 | 418 |
| 245 | "Zaventem" | 5054 | 429 |
| 246 | "Zele" | 5104 | 403 |
| 247 | "Zelzate" | 5112 | 349 |
| 248 | "Zomergem" | 5107 | 333 |
| 249 | "Zonhoven" | 5059 | 523 |
| 250 | "Zottegem" | 5053 | 348 |
| 251 | "Zoutleeuw" | 5050 | 507 |
| 252 | "Zwevegem" | 5049 | 320 |
)";

// One border point as the table writes it. The last two digits are minutes and stay below 60, so
// 5123 means 51 degrees 23 minutes and not 51.23 degrees. Differences between two such numbers are
// therefore not distances: 5100 comes one minute after 5059, not 41.
struct ExpectedPoint {
    int latitude = 0;
    // The zero defaults are what the unused entry at index 0 holds.
    int longitude = 0;
};

// One town in the same notation. The members are filled by position from a braced list, so their
// order has to match the one in expectedTowns; swapping latitude and longitude would still
// compile, both being int. Note that MapCoord, used for the loaded tables, takes the longitude
// first.
struct ExpectedTown {
    // Holds the bare name, without the quotes of the table or the padding of the data text. It is
    // a copy of its own, so it outlives the row it was cut from.
    std::string name;
    int latitude = 0;
    int longitude = 0;
};

// Cuts a row at its bars and returns the cells without surrounding spaces. The row of town 4 gives
// four fields: 4, "Ath" with its quotes still on, 5038 and 347. A border row gives two: the range
// label and the whole list of positions.
inline std::vector<std::string> splitFields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    // The bar that opens a row yields an empty piece in front of it, while the closing bar yields
    // nothing after it, because getline finds no more characters there.
    for (std::string field; std::getline(in, field, '|');) {
        const auto first = field.find_first_not_of(' ');
        // Drops the empty piece before the first bar, so that the fields count from the first real
        // cell. A blank cell inside a row would be dropped as well and shift the later ones down
        // by one, so each cell of the tables must be filled in.
        if (first == std::string::npos) continue;
        // The last non-space is sure to exist, since a first one was found. For " 5041 " the two
        // positions are 1 and 4, which gives a length of 4. Spaces inside the cell survive, as the
        // name "De Panne" and the lists of positions require.
        fields.push_back(field.substr(first, field.find_last_not_of(' ') - first + 1));
    }
    return fields;
}

// Returns the table's lines in their order, which alone decides the index of each point and town
// later on.
inline std::vector<std::string> tableRows(std::string_view rows) {
    std::vector<std::string> lines;
    // The stream needs a std::string, so the view is copied. The braces matter: with parentheses
    // the line would declare a function instead of a stream.
    std::istringstream in{std::string(rows)};
    for (std::string line; std::getline(in, line);) {
        // The raw literal starts with a line break directly after its opening parenthesis, which
        // makes the first line empty. Only truly empty lines are skipped; one holding just spaces
        // would be kept and then make the at() calls below throw.
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Index 0 is left empty, so that point i and town i stand at index i as in the loaded tables.
inline std::vector<ExpectedPoint> expectedBorder() {
    // Starts with one zero point for index 0. The 30 rows of 7 points and the last row of 3 then
    // bring the size to 214, which is the borderPointCount + 1 that the reader test asserts.
    std::vector<ExpectedPoint> points(1);
    for (const std::string& row : tableRows(expectedBorderRows)) {
        // Field 1 is the list of positions. The range label in field 0 is not read, so it guides
        // the reader of the table only and a wrong label goes unnoticed. A row without a second
        // field makes at() throw, which fails the test instead of reading beyond the vector.
        std::istringstream positions(splitFields(row).at(1));
        // Extraction splits at white space, so each round gets one latitude,longitude pair, and no
        // space may stand beside the comma.
        for (std::string position; positions >> position;) {
            // In 5123,321 the comma is at index 4: the part before it gives 5123, the part after
            // it 321. Each pair needs its comma for the two halves to be told apart.
            const auto comma = position.find(',');
            points.push_back({std::stoi(position.substr(0, comma)), std::stoi(position.substr(comma + 1))});
        }
    }
    // The table ends with the same position it begins with, 5123,321, so the points form a closed
    // outline and the last entry equals the one at index 1.
    return points;
}

// Builds the town list in table order, one entry for each row.
inline std::vector<ExpectedTown> expectedTowns() {
    // The placeholder at index 0 has an empty name and zero coordinates; with the 252 rows the
    // size becomes 253.
    std::vector<ExpectedTown> towns(1);
    for (const std::string& row : tableRows(expectedTownRows)) {
        // The fields are the number, the quoted name, the latitude and the longitude. The number
        // is not read or compared with the index, so a row inserted or moved shifts the towns
        // after it whatever their numbers say. The order also carries meaning: the data text marks
        // towns 1 to 70 with one group digit and the rest with another.
        const auto fields = splitFields(row);
        // Refers into fields, which lives until the end of this round and is not changed, so the
        // reference stays valid while the town is built.
        const std::string& quotedName = fields.at(1);
        // Takes off one quote at each end: "Aalst" is 7 characters with its quotes, so 5 are taken
        // from index 1. The quotes must therefore be the cell's first and last characters. Points,
        // hyphens and apostrophes in a name pass through untouched, but a bar would split it.
        towns.push_back(
            {quotedName.substr(1, quotedName.size() - 2), std::stoi(fields.at(2)), std::stoi(fields.at(3))});
    }
    return towns;
}

}  // namespace korval::testing
