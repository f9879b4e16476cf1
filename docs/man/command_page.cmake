# Gives the page that help2man made of a command (PAGE.made) the command's name: its title and
# its NAME line say halyard-cli-verify where help2man wrote halyard-cli. Writes PAGE.
file(READ ${PAGE}.made text)
string(REPLACE ".TH HALYARD-CLI " ".TH HALYARD-CLI-VERIFY " text "${text}")
string(REPLACE "\nhalyard-cli \\- " "\nhalyard-cli-verify \\- " text "${text}")
file(WRITE ${PAGE} "${text}")
