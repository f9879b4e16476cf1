#!/usr/bin/perl
# Tidies a manual page that help2man made, in place, so that man(7) checkers find nothing in it:
# the date of its title line written as a whole date ("January 1, 2027", where help2man writes
# "January 2027"), from the same clock help2man reads (SOURCE_DATE_EPOCH, else now), and every
# line of running text longer than 80 bytes broken at blanks. A line break in running text is a
# blank to roff, so the page reads as before; lines of requests and of no-fill blocks are kept.
use strict;
use warnings;
use POSIX qw(strftime);

my $page = shift or die "usage: $0 PAGE\n";
my $width = 80;

my @time = defined $ENV{SOURCE_DATE_EPOCH} ? gmtime($ENV{SOURCE_DATE_EPOCH}) : localtime;
my @months = qw(January February March April May June July August September October November
                December);
my $date = sprintf '%s %d, %d', $months[$time[4]], $time[3], $time[5] + 1900;

# The text broken into lines of at most $width bytes where it can be: at a single blank that no
# backslash escapes, the next line beginning with neither of roff's control characters.
sub broken {
  my ($line) = @_;
  my @lines;
  while (length($line) > $width) {
    my $at;
    for (my $k = $width; $k > 0; --$k) {
      next unless substr($line, $k, 1) eq ' ';
      my $before = substr($line, $k - 1, 1);
      my $after = substr($line, $k + 1, 1);
      next if $before eq ' ' || $before eq '\\' || $after eq ' ' || $after eq '' ||
              $after eq '.' || $after eq "'";
      $at = $k;
      last;
    }
    last unless defined $at;
    push @lines, substr($line, 0, $at);
    $line = substr($line, $at + 1);
  }
  return (@lines, $line);
}

open(my $in, '<', $page) or die "$page: $!\n";
my @out;
my $filled = 1;
while (my $line = <$in>) {
  chomp $line;
  if ($line =~ /^\.TH /) {
    $line =~ s/^(\.TH\s+\S+\s+"?[^"\s]*"?\s+)"[A-Za-z]+ [0-9]{4}"/$1"$date"/;
  } elsif ($line =~ /^\.(nf|EX)\b/) {
    $filled = 0;
  } elsif ($line =~ /^\.(fi|EE)\b/) {
    $filled = 1;
  }
  if ($filled && $line !~ /^[.']/) {
    push @out, broken($line);
  } else {
    push @out, $line;
  }
}
close($in);

open(my $out, '>', $page) or die "$page: $!\n";
print $out map { "$_\n" } @out;
close($out) or die "$page: $!\n";
