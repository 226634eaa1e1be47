#!/usr/bin/env bash
# The API reference's check: doxygen over the public headers and the pages twice, the reader's view
# (docs/Doxyfile.in: modules, the machinery left out) and the check over everything public
# (docs/Doxyfile-check.in), and neither may warn: a public member without a comment, a comment
# doxygen cannot read, a parameter list documented in part, a snippet that is gone all fail. Then
# the reader's pages themselves: every class and free function of the reference is in exactly one
# module, every public constructor and destructor has a comment, every class page shows an example,
# and no name is left as plain text where a link belongs.
# Usage: api_reference_test.sh <doxygen> <output folder holding Doxyfile and Doxyfile-check> <source folder>
set -euo pipefail
doxygen=${1:?doxygen} out=${2:?output folder} src=${3:?source folder}
cd "$src"
status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$out/html" "$out/xml" "$out/check"
# The reader's view, with its XML beside the HTML for the module check below.
if ! printf '@INCLUDE = %s\nGENERATE_XML = YES\n' "$out/Doxyfile" | "$doxygen" - >"$out/reader.log" 2>&1; then
  fail "doxygen (the reader's view) failed"
fi
if ! "$doxygen" "$out/Doxyfile-check" >"$out/check.log" 2>&1; then
  fail "doxygen (the check over everything public) failed"
fi
if grep -hE ': (warning|error): ' "$out/reader.log" "$out/check.log"; then
  fail "doxygen warned (above)"
fi
[ -f "$out/html/index.html" ] || { fail "no reference was made"; exit 1; }

# Every class and every free function, type, enumeration and constant of namespace zelta that the
# reference shows is in exactly one module (a member placed in a module gets the module's id).
perl -e '
  use strict; use warnings;
  my ($xml) = @ARGV; my $status = 0;
  local $/; open(my $f, "<", "$xml/index.xml") or die; my $index = <$f>; close $f;
  my %inGroups;
  for my $g (glob "$xml/group__*.xml") {
    open(my $h, "<", $g) or die; my $t = <$h>; close $h;
    $inGroups{$1}++ while $t =~ /<innerclass refid="[^"]*"[^>]*>([^<]*)</g;
  }
  while ($index =~ /<compound refid="[^"]*" kind="(class|struct)"><name>([^<]*)<\/name>/g) {
    my $name = $2;
    next if $name =~ /^zelta::\w+::/; # a nested type is on its class page
    my $n = $inGroups{$name} // 0;
    if ($n != 1) { print "FAIL: class $name is in $n modules\n"; $status = 1; }
  }
  if ($index =~ /<compound refid="namespacezelta" kind="namespace"><name>zelta<\/name>(.*?)<\/compound>/s) {
    my $members = $1;
    while ($members =~ /<member refid="([^"]*)" kind="(function|typedef|enum|variable)"><name>([^<]*)<\/name>/g) {
      next if $1 =~ /^group__/;
      print "FAIL: $2 zelta::$3 is in no module\n"; $status = 1;
    }
  }
  exit $status;
' "$out/xml" || status=1

# Every public constructor and destructor says what it does (doxygen asks for no comment on them):
# a destructor what it releases. Deleted ones aside.
perl -e '
  use strict; use warnings;
  my ($xml) = @ARGV; my $status = 0;
  local $/;
  for my $file (glob "$xml/class*.xml $xml/struct*.xml") {
    open(my $f, "<", $file) or die; my $t = <$f>; close $f;
    my ($class) = $t =~ /<compoundname>([^<]*)</; (my $short = $class) =~ s/.*:://;
    while ($t =~ /<memberdef kind="function" id="[^"]*" prot="public"[^>]*>(.*?)<\/memberdef>/gs) {
      my $m = $1;
      my ($name) = $m =~ /<name>([^<]*)</; my ($args) = $m =~ /<argsstring>([^<]*)</;
      next unless $name eq $short || $name eq "~$short";
      next if $args =~ /=\s*delete/;
      my $doc = join "", $m =~ /<(?:brief|detailed)description>(.*?)<\/(?:brief|detailed)description>/gs;
      $doc =~ s/<[^>]+>|\s//g;
      next if $doc ne "";
      $args =~ s/&amp;/&/g;
      print "FAIL: $class: $name$args has no comment\n"; $status = 1;
    }
  }
  exit $status;
' "$out/check/xml" || status=1

# The pages as a reader sees them: each class page starts with an example (a code fragment with
# lines in it), and no zelta:: name is plain text outside a link, a code listing or the headings
# doxygen writes itself (titles, declarations, diagrams, tooltips).
perl -e '
  use strict; use warnings;
  my ($html) = @ARGV; my $status = 0;
  local $/;
  for my $page (sort glob "$html/*.html") {
    next if $page =~ /_source\.html$|-members\.html$/;
    open(my $f, "<", $page) or die; my $t = <$f>; close $f;
    my $name = $page; $name =~ s{.*/}{};
    if ($name =~ /^(class|struct)zelta_1_1/ && $t !~ /<div class="fragment"><div class="line">/) {
      print "FAIL: $name shows no example\n"; $status = 1;
    }
    $t =~ s{<head>.*?</head>}{}gs;
    $t =~ s{<script\b.*?</script>}{}gs;
    $t =~ s{<div class="ttc".*?</div></div>}{}gs;
    $t =~ s{<div class="(title|dynheader|fragment)">.*?</div>}{}gs;
    $t =~ s{<td class="memname">.*?</td>}{}gs;
    $t =~ s{<a\b[^>]*>.*?</a>}{}gs;
    $t =~ s{<[^>]+>}{}g;
    while ($t =~ /(.{0,40})\b(zelta::\w+(?:::\w+)*)/g) {
      print "FAIL: $name: plain text \"$2\" (after \"$1\")\n"; $status = 1;
    }
  }
  exit $status;
' "$out/html" || status=1

[ $status -eq 0 ] && echo "the API reference: no warnings, every class and function in one module, every constructor and destructor described, an example on every class page, every name a link"
exit $status
