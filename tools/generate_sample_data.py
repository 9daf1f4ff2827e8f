#!/usr/bin/env python3
"""Generates the bundled sample data directory data/.

    tools/generate_sample_data.py            write data/ and check it
    tools/generate_sample_data.py --check    only check the files already in data/
    tools/generate_sample_data.py --out DIR  write into DIR instead

Writes the five files the program reads at start-up:
  courses_artsci.txt         Arts and Science, fall/winter (about 2,300 courses, 62 departments)
  courses_eng.txt            Engineering, fall and winter (about 360 courses)
  courses_artsci_summer.txt  Arts and Science, summer (about 420 courses)
  altwkexcept.txt            sessions whose alternate-week sections swap weeks
  sessions.txt               the Fall/Winter (default) and Summer study sessions

Every department, course title and instructor is invented; instructor
surnames are built from syllables. The output is deterministic: a fixed seed
drives a small generator of its own (so the output does not depend on the
Python version), and only the standard library is used.

The files are written exactly as the program prints an inventory, so loading
one and saving it again gives the same bytes -- except for the few codes
written without the campus digit (CHM247HF), which the program stores and
prints with it.

The data is made to exercise what real faculty data holds: full-year and half
courses, half courses in both terms, lectures with several sections, courses
with dozens of tutorials (a few with 70-150), practicals, evening classes,
alternate-week sections (some of their sessions listed in altwkexcept.txt),
sections with identical times (merged on reading), split and seminar
courses, codes without campus digit, several or unknown (TBA) instructors.

After writing, the script reads the files back with a model of the
program's reading rules (timeslot forms, code normalisation, merging, split
and seminar courses, alternate-week exceptions), prints the result again,
compares, checks the shape above, checks that every session can be
timetabled on its own, and counts the timetables of a few sets of five
first-year courses. It fails loudly when a check does not hold.
"""

import argparse
import os
import re
import sys

SEED = 0x4B455354  # fixed: the committed data/ is this seed's output

# --------------------------------------------------------------------------
# Random numbers: SplitMix64, so the output never depends on the Python
# version's random module.


class Rng:
    MASK = (1 << 64) - 1

    def __init__(self, seed):
        self.state = seed & self.MASK

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & self.MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & self.MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & self.MASK
        return z ^ (z >> 31)

    def below(self, n):
        """Uniform integer in [0, n)."""
        assert n > 0
        limit = (1 << 64) - ((1 << 64) % n)
        while True:
            value = self.next64()
            if value < limit:
                return value % n

    def randint(self, low, high):
        return low + self.below(high - low + 1)

    def chance(self, probability):
        return self.next64() < probability * (1 << 64)

    def choice(self, items):
        return items[self.below(len(items))]

    def weighted(self, pairs):
        """pairs: (item, weight) with integer weights."""
        total = sum(weight for _, weight in pairs)
        pick = self.below(total)
        for item, weight in pairs:
            if pick < weight:
                return item
            pick -= weight
        raise AssertionError("unreachable")

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def sample(self, items, count):
        pool = list(items)
        self.shuffle(pool)
        return pool[:count]


# --------------------------------------------------------------------------
# Invented instructor names: a syllable-built surname and an initial.

ONSETS = ["B", "Br", "C", "Ch", "D", "Dr", "F", "G", "Gr", "H", "J", "K", "Kr", "L", "M",
          "N", "P", "Pr", "Q", "R", "S", "Sh", "St", "T", "Th", "Tr", "V", "W", "Y", "Z"]
VOWELS = ["a", "e", "i", "o", "u", "ai", "ei", "ou", "ia", "ae"]
MIDDLES = ["b", "d", "l", "m", "n", "r", "s", "t", "v", "z", "nd", "rk", "st", "lv", "mb"]
ENDINGS = ["", "n", "r", "s", "l", "th", "x", "nd", "rre", "lle", "vic", "owe", "ani",
           "eski", "ard", "ung", "ova", "ing", "ette", "ir"]
INITIALS = "ABCDEFGHIJKLMNOPRSTVWYZ"


def make_surname(rng):
    name = rng.choice(ONSETS) + rng.choice(VOWELS)
    if rng.chance(0.7):
        name += rng.choice(MIDDLES) + rng.choice(VOWELS)
    return name + rng.choice(ENDINGS)


class NamePool:
    """Hands out distinct invented instructor names ("Surname, I.")."""

    def __init__(self, rng):
        self.rng = rng
        self.used = set()

    def new(self):
        while True:
            name = make_surname(self.rng) + ", " + self.rng.choice(INITIALS) + "."
            if name not in self.used and "TBA" not in name and name.upper() != "STAFF":
                self.used.add(name)
                return name


# --------------------------------------------------------------------------
# Departments. Each: prefix, name (for reading this script only; the files
# carry prefixes), whether it runs laboratories, a size weight, topics.

ARTSCI_DEPARTMENTS = [
    ("AFS", "African Studies", False, 3, ["Sahel Trade Networks", "Oral Literatures", "Coastal Cities", "Postcolonial States", "Land and Kinship", "Popular Music", "Development Debates", "Urban Markets", "Language Politics", "Pan-Regional Movements"]),
    ("AQS", "Aquatic Sciences", True, 4, ["Freshwater Ecology", "Plankton Dynamics", "Wetland Systems", "Fish Physiology", "Watershed Chemistry", "Lake Sediments", "River Hydraulics", "Aquatic Invertebrates", "Estuary Processes", "Water Quality"]),
    ("ARH", "Architectural History", False, 3, ["Vernacular Building", "Modernist Housing", "Sacred Spaces", "Urban Form", "Building Materials", "Landscape Design", "Drawing and Representation", "Monuments and Memory", "Industrial Heritage", "Domestic Interiors"]),
    ("ARV", "Archival Studies", False, 2, ["Records and Memory", "Digital Preservation", "Manuscript Culture", "Institutional Archives", "Cataloguing Practice", "Community Archives", "Evidence and Authenticity", "Audiovisual Collections"]),
    ("ASE", "East Asian Studies", False, 4, ["Classical Poetry", "Treaty Ports", "Temple Economies", "Modern Fiction", "Calligraphy and Print", "Cold War Asia", "Popular Cinema", "Maritime Trade", "Court Cultures", "Script Reform"]),
    ("ASL", "Signed Languages", False, 2, ["Signed Language Structure", "Deaf Communities", "Visual Grammar", "Interpreting Practice", "Sign Phonology", "Bilingual Education", "Signed Narrative"]),
    ("BQM", "Biomolecular Chemistry", True, 5, ["Protein Structure", "Enzyme Kinetics", "Metabolic Pathways", "Nucleic Acids", "Membrane Biochemistry", "Signal Transduction", "Molecular Recognition", "Lipid Biology", "Structural Methods", "Bioenergetics"]),
    ("CEL", "Cell and Systems Biology", True, 7, ["Cell Signalling", "Developmental Patterning", "Organelle Biology", "Cytoskeleton Dynamics", "Stem Cells", "Systems Physiology", "Plant Cell Biology", "Cell Cycle Control", "Model Organisms", "Tissue Engineering"]),
    ("CHX", "Chemical Sciences", True, 8, ["Organic Reactions", "Physical Chemistry", "Inorganic Complexes", "Analytical Methods", "Vibrational Analysis", "Polymer Chemistry", "Environmental Chemistry", "Synthesis Design", "Quantum Chemistry", "Chemical Kinetics", "Electrochemistry", "Materials Chemistry"]),
    ("CLC", "Classical Civilisations", False, 4, ["Epic Poetry", "Greek Tragedy", "Roman Law", "Ancient Religion", "Mediterranean Trade", "Classical Rhetoric", "Athenian Democracy", "Roman Provinces", "Ancient Medicine", "Myth and Ritual"]),
    ("CLT", "Celtic Studies", False, 1, ["Insular Manuscripts", "Early Irish Tales", "Welsh Poetry", "Celtic Languages", "Saints and Kings", "Atlantic Archipelago"]),
    ("CMX", "Comparative Media", False, 4, ["Broadcast Cultures", "Platform Economies", "Media Theory", "Sound Studies", "Print and Networks", "News Ecologies", "Screen Interfaces", "Fan Cultures", "Media Law", "Advertising Histories"]),
    ("CNS", "Cognitive Science", False, 4, ["Perception and Action", "Language and Thought", "Computational Models", "Embodied Cognition", "Memory Systems", "Reasoning", "Concepts and Categories", "Consciousness", "Learning Theory"]),
    ("CRW", "Creative Writing", False, 3, ["Short Fiction", "Poetry Workshop", "Creative Nonfiction", "Writing for Performance", "Literary Translation", "The Novel in Progress", "Editing and Revision", "Hybrid Forms"]),
    ("CSX", "Computing Science", True, 9, ["Programming Principles", "Data Structures", "Algorithm Design", "Computer Organization", "Operating Systems", "Databases", "Software Design", "Computer Networks", "Machine Learning", "Compilers", "Computational Complexity", "Computer Graphics", "Human-Computer Interaction", "Distributed Systems"]),
    ("DAN", "Dance and Movement", False, 2, ["Choreographic Practice", "Movement Analysis", "Dance Histories", "Somatic Techniques", "Performance Ensemble", "Dance and Film"]),
    ("DEM", "Demography", False, 2, ["Population Dynamics", "Fertility and Family", "Mortality Analysis", "Migration Flows", "Census Methods", "Ageing Populations", "Population Projection"]),
    ("DRM", "Drama and Performance", False, 3, ["Acting Fundamentals", "Scenography", "Theatre Histories", "Directing", "Devised Performance", "Dramaturgy", "Voice and Text", "Performance Theory"]),
    ("DSC", "Data Science", True, 5, ["Data Wrangling", "Statistical Learning", "Visualization", "Data Ethics", "Causal Inference", "Large-Scale Computing", "Text as Data", "Experimental Design", "Time Series"]),
    ("ECX", "Economics", False, 9, ["Microeconomic Theory", "Macroeconomic Theory", "Econometrics", "Labour Markets", "Public Finance", "International Trade", "Development Economics", "Game Theory", "Monetary Policy", "Industrial Organization", "Economic History", "Behavioural Economics", "Environmental Economics"]),
    ("EDS", "Education Studies", False, 3, ["Learning and Schooling", "Curriculum Theory", "Literacy Development", "Education Policy", "Inclusive Classrooms", "Adult Learning", "Assessment Practice", "Comparative Education"]),
    ("ELT", "English Literature", False, 9, ["Shakespearean Drama", "Romantic Poetry", "The Victorian Novel", "Modernist Fiction", "Literary Theory", "Contemporary Poetry", "Early Modern Prose", "Children's Literature", "Science Fiction", "Diaspora Writing", "Medieval Romance", "The Essay", "Drama since 1900"]),
    ("ENR", "Environmental Resources", True, 5, ["Resource Management", "Climate Systems", "Soil Science", "Conservation Planning", "Energy Transitions", "Environmental Assessment", "Forest Ecology", "Urban Ecology", "Environmental Policy", "Field Monitoring"]),
    ("EPH", "Epidemiology and Public Health", False, 4, ["Disease Surveillance", "Health Inequalities", "Outbreak Investigation", "Global Health", "Health Policy", "Biostatistics", "Nutrition and Health", "Occupational Health", "Health Promotion"]),
    ("ERS", "Earth Sciences", True, 5, ["Mineralogy", "Igneous Petrology", "Structural Geology", "Sedimentology", "Geophysics", "Palaeontology", "Geochemistry", "Plate Tectonics", "Hydrogeology", "Planetary Geology"]),
    ("ETH", "Ethics and Society", False, 3, ["Applied Ethics", "Bioethics", "Justice and Equality", "Ethics of Technology", "Environmental Ethics", "Moral Psychology", "Business Ethics", "Ethics of War"]),
    ("EVB", "Evolutionary Biology", True, 5, ["Natural Selection", "Population Genetics", "Phylogenetics", "Animal Behaviour", "Biodiversity", "Lineage Divergence", "Evolutionary Ecology", "Comparative Anatomy", "Life History Theory"]),
    ("FIN", "Finance and Markets", False, 5, ["Corporate Finance", "Investment Analysis", "Financial Markets", "Derivatives", "Risk Management", "Accounting Principles", "Banking", "Personal Finance", "Financial Regulation"]),
    ("FLM", "Film Studies", False, 4, ["Film Analysis", "Documentary", "National Cinemas", "Film Sound", "Animation", "Genre Cinema", "Experimental Film", "Screenwriting", "Film Theory"]),
    ("FRL", "French Language and Literature", False, 6, ["French Grammar", "Oral French", "Francophone Literatures", "Translation Practice", "French Phonetics", "Literature of the Enlightenment", "Modern French Novel", "Business French", "French Linguistics"]),
    ("GEN", "Genetics", True, 4, ["Transmission Genetics", "Molecular Genetics", "Genomics", "Epigenetics", "Human Genetics", "Gene Regulation", "Genetic Engineering", "Quantitative Genetics"]),
    ("GLS", "Global Studies", False, 4, ["Globalization", "Transnational Governance", "Humanitarianism", "Global Cities", "Borders and Mobility", "Commodity Chains", "Global Environmental Politics", "Human Rights"]),
    ("GND", "Gender Studies", False, 3, ["Gender and Power", "Feminist Theory", "Queer Histories", "Gender and Work", "Bodies and Health", "Masculinities", "Gender and Law", "Activism and Movements"]),
    ("GRL", "German Language and Culture", False, 3, ["German Grammar", "Conversation and Composition", "German Cinema", "Modern German Literature", "Business German", "Fairy Tales", "Berlin in Culture"]),
    ("HLS", "Health Sciences", False, 4, ["Human Health", "Health Systems", "Determinants of Health", "Mental Health", "Health Communication", "Ageing and Health", "Community Health", "Health Technology"]),
    ("HMS", "Human Movement Science", True, 4, ["Exercise Physiology", "Biomechanics", "Motor Control", "Sport Psychology", "Functional Anatomy", "Physical Activity and Health", "Rehabilitation Science"]),
    ("HSC", "History of Science", False, 3, ["Scientific Revolutions", "Medicine in History", "Science and Empire", "Technology and Society", "Instruments and Experiments", "Natural History", "Science and Religion"]),
    ("HSP", "Hispanic Studies", False, 4, ["Spanish Grammar", "Hispanic Literatures", "Spanish Conversation", "Iberian Cultures", "Latin American Fiction", "Spanish Translation", "Hispanic Linguistics", "Cinema in Spanish"]),
    ("HSX", "History", False, 9, ["Early Modern Europe", "Atlantic Worlds", "Empires and Colonies", "Revolutions", "Modern Asia", "The Americas", "Medieval Societies", "War and Society", "Social History", "Environmental History", "The Twentieth Century", "Migration History", "Labour History", "Urban History"]),
    ("ILS", "Indigenous Language Studies", False, 2, ["Language Revitalization", "Oral Traditions", "Land-Based Learning", "Indigenous Governance", "Treaties and Law", "Storytelling Practice"]),
    ("IMM", "Immunology", True, 3, ["Innate Immunity", "Adaptive Immunity", "Immunopathology", "Vaccines", "Immune Signalling", "Clinical Immunology", "Host-Pathogen Interactions"]),
    ("IRL", "International Relations", False, 5, ["International Security", "Diplomacy", "Foreign Policy Analysis", "International Organizations", "Conflict Resolution", "Global Political Economy", "Nuclear Politics", "Regional Integration"]),
    ("ITL", "Italian Language and Culture", False, 3, ["Italian Grammar", "Italian Conversation", "Renaissance Culture", "Italian Cinema", "Modern Italian Literature", "Dialects of Italy", "Opera and Society"]),
    ("JNL", "Journalism", False, 2, ["News Writing", "Investigative Reporting", "Data Journalism", "Media Ethics", "Feature Writing", "Broadcast Reporting"]),
    ("LAS", "Latin American Studies", False, 3, ["Andean Societies", "Caribbean Histories", "Revolutions in Latin America", "Indigenous Movements", "Latin American Economies", "Border Cultures", "Music of the Americas"]),
    ("LGS", "Legal Studies", False, 4, ["Legal Reasoning", "Constitutional Law", "Criminal Justice", "Law and Society", "Property and Contracts", "International Law", "Law and Technology", "Human Rights Law"]),
    ("LND", "Landscape and Geography", True, 6, ["Physical Geography", "Human Geography", "Cartography", "Geographic Information Systems", "Climatology", "Urban Geography", "Economic Geography", "Geomorphology", "Resource Geography", "Remote Sensing"]),
    ("LNG", "Linguistics", False, 5, ["Phonetics", "Phonology", "Syntax", "Semantics", "Morphology", "Language Acquisition", "Sociolinguistics", "Historical Linguistics", "Psycholinguistics", "Computational Linguistics"]),
    ("LOG", "Logic and Computation", False, 2, ["Formal Logic", "Computability", "Modal Logic", "Proof Theory", "Set Theory", "Logic and Language"]),
    ("MCB", "Microbiology", True, 4, ["Microbial Physiology", "Bacterial Genetics", "Virology", "Microbial Ecology", "Pathogenic Microbes", "Industrial Microbiology", "Microbial Diversity"]),
    ("MDV", "Medieval Studies", False, 3, ["Medieval Latin", "Monastic Culture", "Chivalry and Romance", "Medieval Cities", "Crusades", "Manuscript Studies", "Medieval Philosophy"]),
    ("MNG", "Management", False, 6, ["Organizational Behaviour", "Marketing", "Operations Management", "Strategy", "Entrepreneurship", "Managerial Accounting", "Negotiation", "Human Resources", "Business Analytics"]),
    ("MTH", "Mathematics", False, 9, ["Calculus", "Linear Algebra", "Real Analysis", "Abstract Algebra", "Differential Equations", "Complex Analysis", "Number Theory", "Topology", "Combinatorics", "Geometry", "Numerical Analysis", "Mathematical Modelling", "Probability", "Dynamical Systems"]),
    ("MUH", "Music History", False, 3, ["Music Theory", "Baroque Music", "Popular Music Studies", "Ethnomusicology", "Opera", "Jazz Histories", "Music and Technology", "Composition"]),
    ("MUL", "Multilingual Studies", False, 2, ["Bilingualism", "Heritage Languages", "Language Contact", "Multilingual Cities", "Translation and Migration", "Language Policy"]),
    ("NEU", "Neuroscience", True, 5, ["Neural Systems", "Neuroanatomy", "Cellular Neuroscience", "Behavioural Neuroscience", "Neurodevelopment", "Neuropharmacology", "Sensory Systems", "Computational Neuroscience"]),
    ("NTS", "Northern Studies", False, 2, ["Arctic Environments", "Northern Communities", "Polar Exploration", "Permafrost Landscapes", "Northern Economies", "Circumpolar Politics"]),
    ("NUT", "Nutritional Sciences", True, 3, ["Human Nutrition", "Nutrient Metabolism", "Food Science", "Community Nutrition", "Nutrition through the Lifespan", "Food Systems"]),
    ("OCN", "Oceanography", True, 3, ["Ocean Circulation", "Marine Ecology", "Ocean Chemistry", "Coastal Processes", "Marine Geology", "Polar Oceans", "Deep-Sea Biology"]),
    ("PHA", "Pharmacology", True, 3, ["Principles of Pharmacology", "Toxicology", "Drug Development", "Clinical Pharmacology", "Pharmacokinetics", "Neuropharmacology", "Drug Safety"]),
    ("PHX", "Physics", True, 8, ["Mechanics", "Electricity and Magnetism", "Waves and Optics", "Thermal Physics", "Quantum Mechanics", "Relativity", "Condensed Matter", "Nuclear and Particle Physics", "Astrophysics", "Computational Physics", "Biological Physics", "Fluid Dynamics"]),
    ("PLT", "Plant Biology", True, 3, ["Plant Physiology", "Plant Diversity", "Plant Ecology", "Plant Development", "Plant-Microbe Interactions", "Crop Science", "Plant Genomics"]),
    ("PLX", "Philosophy", False, 8, ["Ethics", "Epistemology", "Metaphysics", "Philosophy of Mind", "Political Philosophy", "Aesthetics", "Philosophy of Science", "Ancient Philosophy", "Early Modern Philosophy", "Philosophy of Language", "Existentialism", "Social Philosophy"]),
    ("POL", "Political Science", False, 8, ["Comparative Politics", "Political Theory", "Public Policy", "Elections and Parties", "Federalism", "Political Economy", "Democratization", "Public Administration", "Social Movements", "Local Government", "Political Behaviour"]),
    ("PSY", "Psychology", True, 9, ["Social Psychology", "Developmental Psychology", "Cognitive Psychology", "Abnormal Psychology", "Personality", "Research Methods", "Learning and Motivation", "Health Psychology", "Perception", "Psychological Statistics", "Emotion", "Cross-Cultural Psychology"]),
    ("RLG", "Religious Studies", False, 5, ["World Religions", "Sacred Texts", "Religion and Politics", "Ritual Studies", "Mysticism", "Religion and Gender", "Pilgrimage", "Secularism", "Religion in the Americas"]),
    ("SKY", "Observational Astronomy", True, 3, ["The Solar System", "Stars and Galaxies", "Cosmology", "Exoplanets", "Telescopes and Detectors", "Stellar Evolution", "Radio Astronomy"]),
    ("SLV", "Slavic Languages", False, 3, ["Slavic Grammar", "Folklore", "Nineteenth-Century Prose", "Avant-Garde Art", "Slavic Cinema", "Translation Workshop", "Language and Identity"]),
    ("SMS", "First-Year Seminars", False, 1, ["Inquiry and Argument"]),
    ("SOC", "Sociology", False, 8, ["Social Theory", "Social Inequality", "Family and Kinship", "Work and Occupations", "Race and Ethnicity", "Urban Sociology", "Deviance", "Social Networks", "Sociology of Health", "Quantitative Methods", "Qualitative Methods", "Immigration"]),
    ("STX", "Statistics", False, 6, ["Probability Models", "Statistical Inference", "Regression Analysis", "Sampling Design", "Bayesian Methods", "Stochastic Processes", "Multivariate Analysis", "Statistical Computing", "Survival Analysis"]),
    ("URB", "Urban Studies", False, 3, ["Urban Planning", "Housing", "Transportation", "Cities and Citizenship", "Urban Infrastructure", "Neighbourhood Change", "Urban Design"]),
    ("VIS", "Visual Arts", False, 4, ["Drawing", "Painting", "Sculpture", "Photography", "Printmaking", "Digital Media", "Art Criticism", "Curatorial Practice"]),
]

ENGINEERING_DEPARTMENTS = [
    ("ENF", "Engineering Foundations", 5, ["Engineering Design", "Engineering Mechanics", "Computer Programming", "Engineering Mathematics", "Engineering Communication", "Materials and Society", "Engineering Chemistry", "Circuit Fundamentals"]),
    ("ECP", "Electrical and Computer Engineering", 9, ["Digital Systems", "Signals and Systems", "Electronic Circuits", "Electromagnetics", "Computer Architecture", "Control Systems", "Communication Systems", "Embedded Systems", "Power Systems", "Semiconductor Devices", "Software Engineering", "Photonics"]),
    ("CVX", "Civil Infrastructure", 6, ["Structural Analysis", "Geotechnical Engineering", "Transportation Engineering", "Water Resources", "Construction Management", "Concrete Design", "Steel Design", "Surveying"]),
    ("MCH", "Mechanical and Industrial Engineering", 8, ["Thermodynamics", "Fluid Mechanics", "Heat Transfer", "Machine Design", "Dynamics", "Manufacturing Processes", "Operations Research", "Mechatronics", "Human Factors", "Solid Mechanics"]),
    ("CHP", "Chemical Process Engineering", 5, ["Process Calculations", "Transport Phenomena", "Reaction Engineering", "Separation Processes", "Process Control", "Process Design", "Biochemical Engineering"]),
    ("MTR", "Materials Engineering", 4, ["Materials Structure", "Phase Transformations", "Mechanical Behaviour", "Corrosion", "Ceramics", "Electronic Materials", "Materials Processing"]),
    ("MNX", "Mineral Resource Engineering", 3, ["Mine Design", "Rock Mechanics", "Mineral Processing", "Resource Evaluation", "Mine Ventilation", "Explosives Engineering"]),
    ("BIX", "Biomedical Engineering", 4, ["Biomechanics", "Biomaterials", "Medical Imaging", "Physiological Systems", "Biomedical Instrumentation", "Tissue Engineering"]),
    ("ESY", "Engineering Systems", 4, ["Systems Modelling", "Optimization", "Engineering Economics", "Reliability", "Engineering Ethics", "Sustainable Energy", "Robotics"]),
]

TITLE_FORMS = {
    1: ["Introduction to {t}", "Foundations of {t}", "{t} I", "Principles of {t}", "Exploring {t}",
        "{t}: An Introduction", "{t} in the World"],
    2: ["{t}", "{t} II", "Intermediate {t}", "Methods in {t}", "{t}: Theory and Practice",
        "Quantitative {t}", "Topics in {t}", "{t} and {u}"],
    3: ["Advanced {t}", "Topics in {t}", "{t} and {u}", "{t} in Context", "Research Methods in {t}",
        "Critical Approaches to {t}", "{t} III", "Case Studies in {t}"],
    4: ["Senior Seminar in {t}", "Selected Topics in {t}", "Advanced Seminar: {t}", "Research Project in {t}",
        "Independent Study in {t}", "Current Debates in {t}", "{t}: Advanced Problems"],
}

SEMINAR_THEMES = ["Maps That Lied", "The Science of Sleep", "Cities After Dark", "Games and Rules",
                  "Water Wars", "Listening to Machines", "The Ethics of Algorithms", "Food and Identity",
                  "Myths of the Frontier", "The Idea of Wilderness", "Numbers in the News",
                  "Bodies in Motion", "Everyday Infrastructure", "Letters and Empires",
                  "Contagion", "Dreams and Sciences", "Borders", "The Art of Persuasion",
                  "Archives of the Ordinary", "Light", "Money Before Coins", "Silence",
                  "Monsters", "Islands", "The Future of Work", "Gardens", "Noise", "Maps of the Mind",
                  "Trust", "Walking", "Ruins", "Coffee and Revolution", "Color", "Time Machines",
                  "Small Worlds", "Paper", "Rivers of Memory", "The Invention of Leisure",
                  "Clocks and Calendars", "Rumour", "Heat", "Neighbours", "Doubt", "Thresholds",
                  "Salt", "Mirrors and Masks"]


class TitleMaker:
    """Distinct titles within one department."""

    def __init__(self, rng, topics):
        self.rng = rng
        self.topics = topics
        self.used = set()

    def make(self, level):
        for _ in range(200):
            form = self.rng.choice(TITLE_FORMS[level])
            t = self.rng.choice(self.topics)
            u = self.rng.choice(self.topics)
            if "{u}" in form and u == t:
                continue
            title = form.format(t=t, u=u)
            if title not in self.used:
                self.used.add(title)
                return title
        for suffix in ("II", "III", "IV", "V", "VI", "VII", "VIII", "IX"):
            title = self.rng.choice(self.topics) + " " + suffix
            if title not in self.used:
                self.used.add(title)
                return title
        raise AssertionError("out of titles")


# --------------------------------------------------------------------------
# Timeslots. A time is (hour on the 24-hour clock, half past). The files use
# the short 12-hour form read by fixed rules (an end hour 8 or 9 is always
# evening, 10 is 22:00 unless the start hour is 9, hours 1-7 are afternoon);
# every text written here is read back by read_timeslots() and must give the
# times it was made from.

DAYS = "MTWRF"
FIRST_CELL = (8, True)   # cell 0 is 8:30-9:00
CELL_COUNT = 27          # cell 26 is 21:30-22:00


def cell_index(time):
    hour, half = time
    return 2 * hour + (1 if half else 0) - 17


def time_text(time):
    hour, half = time
    return str(hour - 12 if hour > 12 else hour) + (":30" if half else "")


def plus_minutes(time, minutes):
    total = time[0] * 60 + (30 if time[1] else 0) + minutes
    assert total % 30 == 0
    return (total // 60, total % 60 == 30)


class Slot:
    """Days meeting at the same times; text() is the file form."""

    def __init__(self, days, start, minutes, alternate=False, explicit_end=False):
        self.days = days
        self.start = start
        self.end = plus_minutes(start, minutes)
        self.alternate = alternate
        self.explicit_end = explicit_end
        assert cell_index(start) >= 0 and cell_index(self.end) <= CELL_COUNT, (days, start, minutes)

    def text(self):
        text = self.days + time_text(self.start)
        if self.explicit_end or self.end != plus_minutes(self.start, 60):
            text += "-" + time_text(self.end)
        return text + ("(A)" if self.alternate else "")

    def per_day(self):
        """One slot per day, each with an explicit end (the Engineering form)."""
        return [Slot(day, self.start, minutes_between(self.start, self.end), self.alternate, True)
                for day in self.days]

    def check(self):
        text = self.text()
        parsed = read_timeslots(text, True)
        want = [(DAYS.index(day), self.start, self.end, self.alternate) for day in self.days]
        got = [(slot[0], slot[1], slot[2], slot[3]) for slot in parsed]
        if got != want:
            raise AssertionError("timeslot %s reads as %s, meant %s" % (text, got, want))
        return text


def minutes_between(start, end):
    return (end[0] * 60 + (30 if end[1] else 0)) - (start[0] * 60 + (30 if start[1] else 0))


TIMESLOTS_PATTERN = re.compile(
    r"([MTWRF]+)(\d|1[012])(:00|:15|:30|:45)?(?:-(\d|1[012])(:00|:15|:30|:45)?)?(\(A\))?")


def convert_time(hour_text, minutes, is_end, start):
    hour = int(hour_text)
    half = minutes == ":30"
    if hour <= 7:
        hour += 12
    elif hour == 8:
        hour = 20 if (is_end or not half) else 8
    elif hour == 9:
        hour = 21 if is_end else 9
    elif hour == 10:
        hour = 22 if (is_end and not half and start[0] != 9) else 10
    if minutes == ":45":
        hour += 1
    return (hour, half)


def read_timeslots(text, first_week):
    """The program's reading of one timeslots text: a list of
    (day, start, end, alternate, week-1-or-None, cells) per day letter."""
    match = TIMESLOTS_PATTERN.fullmatch(text)
    if not match:
        raise ValueError("Invalid timeslots: " + text)
    days, start_hour, start_minutes, end_hour, end_minutes, alternate = match.groups()
    start = convert_time(start_hour, start_minutes, False, None)
    if end_hour is None:
        end = (start[0] + 1, start[1])
    else:
        end = convert_time(end_hour, end_minutes, True, start)
    first, last = cell_index(start), cell_index(end)
    if first < 0 or last > CELL_COUNT:
        raise ValueError("timeslot outside the day grid: " + text)
    cells = 0
    for index in range(first, last):
        cells |= 1 << index
    alternate = alternate is not None
    return [(DAYS.index(day), start, end, alternate, first_week if alternate else None, cells)
            for day in days]


def hours(*values):
    """Times from 24-hour numbers such as 9, 10.5, 13."""
    return [(int(v), v != int(v)) for v in values]


# Pools of weekly patterns, as (days, start, minutes).
def lecture_pool():
    pool = []
    for start in hours(9, 10, 11, 12, 13, 14, 15, 16):
        pool.append(("MWF", start, 60))
        pool.append(("TR", start, 60))
        pool.append(("MW", start, 60))
    for start in hours(9, 10.5, 12, 13.5, 15):
        pool.append(("TR", start, 90))
    for start in hours(10, 11.5, 14, 15.5):
        pool.append(("MW", start, 90))
    for day in DAYS:
        for start in hours(9, 10, 11, 12, 13, 14, 15):
            pool.append((day, start, 120))
    return pool


def long_lecture_pool():
    """Upper-year courses: one longer meeting or two shorter ones."""
    pool = []
    for day in DAYS:
        for start in hours(9, 10, 12, 13, 14, 15):
            pool.append((day, start, 120))
        for start in hours(9, 10, 13, 14):
            pool.append((day, start, 180))
    for start in hours(10, 12, 14):
        pool.append(("TR", start, 90))
        pool.append(("MW", start, 90))
    return pool


def evening_pool():
    """Evening classes, written e.g. T6-9, R7-10, W6:30-9:30, MW6-7:30."""
    pool = []
    for day in "MTWR":
        pool.append((day, (18, False), 180))
        pool.append((day, (18, False), 120))
        pool.append((day, (19, False), 180))
        pool.append((day, (18, True), 180))
        pool.append((day, (17, False), 120))
    pool.append(("MW", (18, False), 90))
    pool.append(("TR", (18, False), 90))
    pool.append(("TR", (19, False), 90))
    return pool


def tutorial_pool():
    """(pattern, weight): daytime hours more common than early, late or half hours."""
    pool = []
    for day in DAYS:
        for half_hours in range(18, 40):          # 9:00 .. 19:30 starts
            start = (half_hours // 2, half_hours % 2 == 1)
            weight = 1 if start[1] else 4
            if start[0] < 10 or start[0] >= 17:
                weight = max(1, weight // 2)
            pool.append(((day, start, 60), weight))
        for start in hours(9, 10, 11, 12, 13, 14, 15, 16, 18):
            pool.append(((day, start, 120), 1))
    return pool


def practical_pool():
    pool = []
    for day in DAYS:
        for start in hours(9, 10, 13, 14):
            pool.append((day, start, 180))
        for start in hours(9, 11, 13, 15):
            pool.append((day, start, 120))
    for day in "MTWR":
        pool.append((day, (18, False), 180))
    return pool


def summer_lecture_pool():
    pool = []
    for days in ("MW", "TR"):
        for start in hours(9, 10, 12, 13, 14, 15):
            pool.append((days, start, 180))
            pool.append((days, start, 120))
        pool.append((days, (18, False), 180))
    for start in hours(10, 11, 13, 14):
        pool.append(("MWF", start, 120))
        pool.append(("MTWR", start, 60))
    return pool


def engineering_lecture_pool():
    pool = []
    for days in ("MWF", "MTR", "TWF", "MRF", "TRF"):
        for start in hours(9, 10, 11, 12, 13, 14, 15, 16):
            pool.append((days, start, 60))
    for days in ("MW", "TR", "WF"):
        for start in hours(9, 10.5, 13, 14.5):
            pool.append((days, start, 90))
    return pool


def engineering_tutorial_pool():
    pool = []
    for day in DAYS:
        for start in hours(9, 10, 11, 12, 13, 14, 15, 16, 17):
            pool.append(((day, start, 60), 2))
        for start in hours(9, 14, 15):
            pool.append(((day, start, 120), 1))
    return pool


def engineering_practical_pool():
    pool = []
    for day in DAYS:
        for start in hours(9, 12, 15):
            pool.append((day, start, 180))
        pool.append((day, (14, False), 120))
    for day in "TR":
        pool.append((day, (18, False), 180))
    return pool


# --------------------------------------------------------------------------
# What is written: entries (one session of one course each) made of sections.


class Section:
    def __init__(self, code, instructor, slots):
        self.code = code
        self.instructor = instructor      # None when unknown (written TBA)
        self.slots = slots                # list of Slot

    def texts(self):
        return sorted({slot.check() for slot in self.slots})


class Entry:
    def __init__(self, code, title, sections, written_code=None):
        self.code = code                  # nine characters, campus digit included
        self.title = title
        self.sections = sections
        self.written_code = written_code or code


def week_flag(section_code, exception):
    """Week of an alternate-week section: codes ending in 1 meet in week 1,
    in 2 in week 2, swapped for sessions listed in altwkexcept.txt."""
    if section_code.endswith("1"):
        return not exception
    if section_code.endswith("2"):
        return exception
    return True


def day_cells(slots):
    cells = {}
    for slot in slots:
        for day, _, _, _, _, mask in read_timeslots(slot.text(), True):
            cells[day] = cells.get(day, 0) | mask
    return cells


def clashes(cells_a, cells_b):
    return any(cells_a.get(day, 0) & mask for day, mask in cells_b.items())


class MeetingBuilder:
    """Sections of one meeting at distinct times, apart from the planned
    repeats (a section at exactly the time of the one before it, which the
    program merges into one section with two codes)."""

    def __init__(self, rng, pool, weighted=False, avoid=None):
        self.rng = rng
        self.pool = pool
        self.weighted = weighted
        self.avoid = avoid or {}
        self.used = set()
        self.sections = []
        self.repeats = 0

    def pick(self, alternate=False, weeks=(None,)):
        """A pattern not yet used in this meeting (for alternate-week
        sections: in none of the given weeks), clear of the avoided cells."""
        for _ in range(400):
            pattern = self.rng.weighted(self.pool) if self.weighted else self.rng.choice(self.pool)
            keys = [pattern + (alternate, week) for week in weeks]
            if any(key in self.used for key in keys):
                continue
            slot = Slot(pattern[0], pattern[1], pattern[2], alternate)
            if clashes(self.avoid, day_cells([slot])):
                continue
            self.used.update(keys)
            return slot
        return None

    def add(self, code, instructor, slots):
        self.sections.append(Section(code, instructor, slots))

    def add_new_or_repeat(self, code, instructor, repeat_rate):
        """A section at a new time, or (with repeat_rate, or when no time is
        left) at the time of the previous section with its instructor."""
        previous = self.sections[-1] if self.sections else None
        slot = None
        if previous is None or not self.rng.chance(repeat_rate):
            slot = self.pick()
        if slot is None:
            assert previous is not None, "no free time for " + code
            self.add(code, previous.instructor, list(previous.slots))
            self.repeats += 1
        else:
            self.add(code, instructor, [slot])


def numbered(letter, index, last_digit="1"):
    """L0101, L0201, ... L9901; from 100 on the numbering goes round again
    with the last digit 3 (T0103, T0203, ...)."""
    if index <= 99:
        return "%s%02d0%s" % (letter, index, last_digit)
    return "%s%02d03" % (letter, index - 99)


# --------------------------------------------------------------------------
# Arts and Science catalogue, shared by the fall/winter and summer inventories.

ARTSCI_COURSES = 2300          # normal courses; seminars and split halves come on top
LEVEL_WEIGHTS = [(1, 14), (2, 30), (3, 31), (4, 25)]
FULL_YEAR_SHARE = {1: 0.35, 2: 0.15, 3: 0.12, 4: 0.2}
MEGA_COURSES = 6               # first-year courses with 70-150 tutorials


class Course:
    def __init__(self, prefix, number, full, title, lab):
        self.prefix = prefix
        self.number = number
        self.full = full
        self.title = title
        self.lab = lab
        self.level = number // 100
        self.profile = "small"
        self.letters = ["Y"] if full else ["F"]
        self.form_b = False
        self.split_title = None       # title of the spring half of a split course
        self.instructors = []

    def code8(self):
        return "%s%d%s1" % (self.prefix, self.number, "Y" if self.full else "H")

    def written(self, letter):
        if self.form_b:
            return "%s%d%s%s" % (self.prefix, self.number, "Y" if self.full else "H", letter)
        return self.code8() + letter


def lecture_instructor(rng, course):
    if rng.chance(0.08):
        return None
    if len(course.instructors) > 1 and rng.chance(0.12):
        # Sorted, as the program prints the names of a section.
        return "/".join(sorted(rng.sample(course.instructors, 2)))
    return rng.choice(course.instructors)


def helper_instructor(rng, course, known_share):
    return rng.choice(course.instructors) if rng.chance(known_share) else None


def make_artsci_catalogue(rng, names):
    departments = [d for d in ARTSCI_DEPARTMENTS if d[0] != "SMS"]
    total_weight = sum(d[3] for d in departments)
    catalogue = []
    for prefix, _, lab, weight, topics in departments:
        titles = TitleMaker(rng, topics)
        count = max(8, round(weight * ARTSCI_COURSES / total_weight * (0.85 + 0.3 * rng.below(1000) / 1000)))
        numbers = set()
        levels = [1, 1] + [rng.weighted(LEVEL_WEIGHTS) for _ in range(count - 2)]
        courses = []
        for level in levels:
            while True:
                number = level * 100 + rng.below(100)
                if number not in numbers:
                    numbers.add(number)
                    break
            full = rng.chance(FULL_YEAR_SHARE[level])
            course = Course(prefix, number, full, titles.make(level), lab)
            course.instructors = [names.new() for _ in range(rng.randint(1, 4))]
            if level == 1:
                course.profile = "big" if weight >= 5 and rng.chance(0.5) else "medium"
            elif level == 2:
                course.profile = "medium" if rng.chance(0.45) else "small"
            elif level == 3:
                course.profile = "small"
            else:
                course.profile = "upper"
            if level >= 2 and rng.chance(0.04):
                course.profile = "evening"
            if not full:
                both = 0.3 if level == 1 else 0.12
                course.letters = ["F", "S"] if rng.chance(both) else [rng.choice("FS")]
            if level <= 2 and rng.chance(0.04):
                course.form_b = True
            courses.append(course)
        courses.sort(key=lambda c: c.number)
        # A few first-year courses in the largest departments hold dozens of tutorials.
        for course in courses:
            if course.profile == "big" and rng.chance(0.35):
                course.profile = "many-tutorials"
        # Split courses: the same code with a different title in each term.
        for course in courses:
            if (course.level >= 2 and not course.full and not course.form_b
                    and course.profile != "evening" and rng.chance(0.012)):
                course.letters = ["F", "S"]
                course.split_title = titles.make(course.level)
        catalogue.extend(courses)

    big = [c for c in catalogue if c.profile == "many-tutorials"]
    chosen, seen = [], set()
    for course in big:
        if course.prefix not in seen and len(chosen) < MEGA_COURSES:
            chosen.append(course)
            seen.add(course.prefix)
    for course in chosen:
        course.profile = "mega"
    return catalogue


def artsci_counts(rng, course, summer):
    """Section counts of one session: (day lectures, evening lectures,
    tutorials, practicals, share of alternate-week practicals)."""
    lab = course.lab
    profile = course.profile
    if profile == "evening":
        return 0, 1, (rng.randint(1, 3) if rng.chance(0.3) else 0), 0, 0.0
    if summer:
        lectures = rng.randint(1, 3 if profile in ("big", "many-tutorials", "mega") else 2)
        evening = 1 if rng.chance(0.25) else 0
        tutorials = rng.randint(2, 8) if rng.chance(0.4) else 0
        practicals = rng.randint(2, 6) if lab and rng.chance(0.5) else 0
        return lectures, evening, tutorials, practicals, 0.2
    if profile == "mega":
        return rng.randint(1, 2), 0, rng.randint(70, 150), 0, 0.0
    if profile == "many-tutorials":
        return rng.randint(1, 3), (1 if rng.chance(0.3) else 0), rng.randint(24, 60), 0, 0.0
    if profile == "big":
        lectures = rng.randint(2, 4)
        evening = 1 if rng.chance(0.3) else 0
        if lab:
            return lectures, evening, (rng.randint(3, 6) if rng.chance(0.3) else 0), rng.randint(4, 10), 0.35
        return lectures, evening, rng.randint(4, 10), 0, 0.0
    if profile == "medium" and course.level == 1:
        lectures = rng.randint(2, 5)
        evening = 1 if rng.chance(0.15) else 0
        tutorials = rng.randint(3, 10) if rng.chance(0.7) else 0
        practicals = rng.randint(3, 8) if lab and rng.chance(0.5) else 0
        return lectures, evening, tutorials, practicals, 0.3
    if profile == "medium":
        lectures = rng.randint(1, 3)
        evening = 1 if rng.chance(0.1) else 0
        tutorials = rng.randint(2, 8) if rng.chance(0.45) else 0
        practicals = rng.randint(2, 6) if lab and rng.chance(0.5) else 0
        return lectures, evening, tutorials, practicals, 0.3
    if profile == "small":
        lectures = 2 if rng.chance(0.2) else 1
        evening = 1 if rng.chance(0.05) else 0
        tutorials = rng.randint(1, 3) if rng.chance(0.25) else 0
        practicals = rng.randint(1, 4) if lab and rng.chance(0.35) else 0
        return lectures, evening, tutorials, practicals, 0.25
    # upper-year
    return 1, (1 if rng.chance(0.04) else 0), (1 if rng.chance(0.08) else 0), (
        rng.randint(1, 2) if lab and rng.chance(0.2) else 0), 0.25


def merge_cells(target, cells):
    for day, mask in cells.items():
        target[day] = target.get(day, 0) | mask


def build_artsci_session(rng, course, summer):
    lectures, evening, tutorials, practicals, alternate_share = artsci_counts(rng, course, summer)
    if summer:
        pool = summer_lecture_pool()
    elif course.level == 4 or (course.level == 3 and rng.chance(0.4)):
        pool = long_lecture_pool()
    else:
        pool = lecture_pool()
    lec = MeetingBuilder(rng, pool)
    for i in range(1, lectures + 1):
        lec.add_new_or_repeat(numbered("L", i), lecture_instructor(rng, course), 0.05)
    lec.pool = evening_pool()
    for i in range(1, evening + 1):
        lec.add(numbered("L", 50 + i), lecture_instructor(rng, course), [lec.pick()])

    # Tutorials and practicals keep clear of a meeting that offers only one
    # or two choices, so that every session can be timetabled on its own.
    avoid = {}
    if len(lec.sections) <= 2:
        for section in lec.sections:
            merge_cells(avoid, day_cells(section.slots))
    tut = MeetingBuilder(rng, tutorial_pool(), weighted=True, avoid=avoid)
    repeat_rate = 0.1 if tutorials > 60 else 0.08
    for i in range(1, tutorials + 1):
        tut.add_new_or_repeat(numbered("T", i), helper_instructor(rng, course, 0.15), repeat_rate)
    if 0 < len(tut.sections) <= 2:
        for section in tut.sections:
            merge_cells(avoid, day_cells(section.slots))

    pra = MeetingBuilder(rng, practical_pool(), avoid=avoid)
    number = 0
    while len(pra.sections) < practicals:
        number += 1
        instructor = helper_instructor(rng, course, 0.25)
        if rng.chance(alternate_share):
            if rng.chance(0.7) and len(pra.sections) + 2 <= practicals + 1:
                # Two groups sharing one bench, in alternate weeks.
                slot = pra.pick(alternate=True, weeks=(1, 2))
                if slot is None:
                    break
                pra.add(numbered("P", number, "1"), instructor, [slot])
                pra.add(numbered("P", number, "2"), instructor, [slot])
            else:
                week = rng.randint(1, 2)
                slot = pra.pick(alternate=True, weeks=(week,))
                if slot is None:
                    break
                pra.add(numbered("P", number, str(week)), instructor, [slot])
        else:
            slot = pra.pick()
            if slot is None:
                break
            pra.add(numbered("P", number), instructor, [slot])
    return lec.sections + tut.sections + pra.sections


def make_seminars(rng, names):
    """First-year seminar courses: one code per term, each seminar an entry
    of its own with one section (and its own title)."""
    themes = list(SEMINAR_THEMES)
    rng.shuffle(themes)
    courses = [("SMS", 195, "H", "F", 8), ("SMS", 196, "H", "S", 9), ("SMS", 197, "Y", "Y", 11),
               ("SMS", 198, "H", "F", 5), ("SMS", 199, "H", "S", 6)]
    entries = []
    pool = long_lecture_pool()
    for prefix, number, length, letter, count in courses:
        code = "%s%d%s1%s" % (prefix, number, length, letter)
        for i in range(1, count + 1):
            theme = themes.pop()
            pattern = rng.choice(pool)
            section = Section(numbered("L", i), names.new(), [Slot(*pattern)])
            entries.append(Entry(code, theme, [section]))
    return entries


def artsci_entries(rng, names, catalogue, summer):
    entries = []
    for course in catalogue:
        for letter in course.letters:
            title = course.title
            if letter == "S" and course.split_title and not summer:
                title = course.split_title
            sections = build_artsci_session(rng, course, summer)
            entries.append(Entry(course.code8() + letter, title, sections, course.written(letter)))
    return entries


def pick_summer_catalogue(rng, catalogue):
    candidates = [c for c in catalogue if c.level <= 3 and not c.split_title]
    chosen = rng.sample(candidates, 430)
    summer = []
    for course in sorted(chosen, key=lambda c: (c.prefix, c.number)):
        copy = Course(course.prefix, course.number, course.full, course.title, course.lab)
        copy.profile = course.profile
        copy.form_b = course.form_b
        copy.instructors = course.instructors
        if not copy.full:
            copy.letters = ["F", "S"] if rng.chance(0.1) else [rng.choice("FS")]
        summer.append(copy)
    return summer


# --------------------------------------------------------------------------
# Engineering: section codes come from the faculty's names (LEC01, TUT03,
# PRA02) with the last digit telling the week of an alternate-week section
# (LEC01 in week 2 is L0102); every timeslot is one day with its end written.

ENGINEERING_COURSES = 360


def engineering_code(letter, number, week):
    return "%s%02d0%d" % (letter, number, week)


def build_engineering_session(rng, course):
    if course.profile == "core":
        lectures, tutorials, practicals = rng.randint(4, 8), rng.randint(8, 16), rng.randint(6, 12)
    elif course.level == 1:
        lectures = rng.randint(3, 5)
        tutorials = rng.randint(4, 8) if rng.chance(0.7) else 0
        practicals = rng.randint(2, 6) if rng.chance(0.5) else 0
    else:
        lectures = rng.randint(2, 3) if rng.chance(0.3) else 1
        tutorials = rng.randint(1, 4) if rng.chance(0.6) else 0
        practicals = rng.randint(1, 4) if rng.chance(0.45) else 0

    sections = []
    lec = MeetingBuilder(rng, engineering_lecture_pool())
    for i in range(1, lectures + 1):
        alternate = rng.chance(0.03)
        week = rng.randint(1, 2) if alternate else 1
        slot = lec.pick(alternate=alternate, weeks=(week if alternate else None,))
        lec.add(engineering_code("L", i, week), lecture_instructor(rng, course), slot.per_day())
    avoid = {}
    if len(lec.sections) <= 2:
        for section in lec.sections:
            merge_cells(avoid, day_cells(section.slots))

    def alternating_meeting(letter, count, builder, alternate_share, known_share):
        number = 0
        previous = None
        while number < count:
            number += 1
            instructor = helper_instructor(rng, course, known_share)
            if rng.chance(alternate_share):
                if previous is not None and previous[1] is not None and rng.chance(0.6):
                    # The group before meets at this time in the other week.
                    pattern_slot, week = previous[0], 3 - previous[1]
                    previous = None
                else:
                    week = rng.randint(1, 2)
                    pattern_slot = builder.pick(alternate=True, weeks=(1, 2))
                    if pattern_slot is None:
                        break
                    previous = (pattern_slot, week)
                builder.add(engineering_code(letter, number, week), instructor, pattern_slot.per_day())
            else:
                slot = builder.pick()
                if slot is None:
                    break
                previous = (slot, None)
                builder.add(engineering_code(letter, number, 1), instructor, slot.per_day())
        return builder.sections

    tut = MeetingBuilder(rng, engineering_tutorial_pool(), weighted=True, avoid=avoid)
    sections = lec.sections + alternating_meeting("T", tutorials, tut, 0.15, 0.1)
    if 0 < len(tut.sections) <= 2:
        for section in tut.sections:
            merge_cells(avoid, day_cells(section.slots))
    pra = MeetingBuilder(rng, engineering_practical_pool(), avoid=avoid)
    return sections + alternating_meeting("P", practicals, pra, 0.6, 0.2)


def engineering_entries(rng, names):
    total_weight = sum(d[2] for d in ENGINEERING_DEPARTMENTS)
    entries = []
    for prefix, _, weight, topics in ENGINEERING_DEPARTMENTS:
        titles = TitleMaker(rng, topics)
        count = round(weight * ENGINEERING_COURSES / total_weight)
        numbers = set()
        courses = []
        for i in range(count):
            if prefix == "ENF":
                level = 1 if i < count * 0.6 else rng.randint(2, 4)
            else:
                level = rng.weighted([(1, 1), (2, 4), (3, 4), (4, 3)])
            while True:
                number = level * 100 + rng.below(100)
                if number not in numbers:
                    numbers.add(number)
                    break
            full = level >= 4 and rng.chance(0.1)
            course = Course(prefix, number, full, titles.make(level), True)
            course.instructors = [names.new() for _ in range(rng.randint(1, 3))]
            course.profile = "core" if prefix == "ENF" and level == 1 and rng.chance(0.6) else "normal"
            if not full:
                both = 0.5 if course.profile == "core" else 0.12
                course.letters = ["F", "S"] if rng.chance(both) else [rng.choice("FS")]
            courses.append(course)
        for course in sorted(courses, key=lambda c: c.number):
            for letter in course.letters:
                entries.append(Entry(course.code8() + letter, course.title,
                                     build_engineering_session(rng, course)))
    return entries


# --------------------------------------------------------------------------
# Writing, exactly as the program prints an inventory: the first section on
# the line of its session code and title, the others indented to align
# under it.


def written_text(text):
    return "_".join(text.split())


def print_entries(entries, normalised=False):
    out = []
    for entry in entries:
        code = entry.code if normalised else entry.written_code
        title = written_text(entry.title) or "_"
        head = code + " " + title + " "
        indent = " " * len(head)
        for i, section in enumerate(entry.sections):
            instructor = "TBA" if section.instructor is None else written_text(section.instructor)
            out.append((head if i == 0 else indent) + section.code + " " + instructor + " "
                       + " ".join(section.texts()) + "\n")
    return "".join(out)


# --------------------------------------------------------------------------
# Checking: a model of how the program reads, merges and prints inventories.

SESSION_CODE = re.compile(r"[A-Z]{3}(?:[0-5]\d\d[HY][0135]|[12]\d\d[HY])[FSY]")
SECTION_CODE = re.compile(r"[LTP]\d{4}")
FORM_B_ACTIVITY = re.compile(r"[A-Z]{3}[0-5]\d\d[HY]")


class CheckError(Exception):
    pass


def normalise_text(text):
    return " ".join(text.split()).replace("_", " ") if text.strip() else ""


def normalise_code(text):
    text = text.strip()
    if text and FORM_B_ACTIVITY.fullmatch(text[:-1]):
        text = text[:-1] + "1" + text[-1]
    if not SESSION_CODE.fullmatch(text):
        raise CheckError("Invalid activity/session code: " + text)
    return text


def tokenise(text):
    """The file reader: words; a session code takes the next word as title,
    a section code the next word as instructor; anything else is a
    timeslots text."""
    words = text.split()
    tokens = []
    i = 0
    while i < len(words):
        word = words[i]
        i += 1
        if SESSION_CODE.fullmatch(word):
            tokens.append(("code", normalise_code(word)))
            if i < len(words):
                tokens.append(("title", normalise_text(words[i].replace("_", " "))))
                i += 1
        elif SECTION_CODE.fullmatch(word):
            tokens.append(("section", word))
            if i < len(words):
                tokens.append(("instructor", normalise_text(words[i].replace("_", " "))))
                i += 1
        else:
            tokens.append(("timeslots", word.strip().replace(":00", "")))
    return tokens


class LSection:
    def __init__(self, code, instructors, text, timeslots):
        self.codes = code
        self.instructors = instructors
        self.text = text
        self.timeslots = timeslots


class LSession:
    def __init__(self, letter, meetings):
        self.letter = letter
        self.meetings = meetings   # list of [type letter, [LSection]]
        self.alternate = any(ts[3] for _, sections in meetings for s in sections for ts in s.timeslots)


class LActivity:
    def __init__(self, code, title, letter, kind):
        self.code = code
        self.title = title
        self.full = letter == "Y"
        self.kind = kind
        self.sessions = []

    def key(self, warnings):
        if self.kind == "normal":
            return self.code
        if self.kind == "split":
            if len(self.sessions) != 1:
                raise CheckError("A split course must have exactly one session (course was: %s)!" % self.code)
            return self.code + "_" + self.sessions[0].letter
        for session in self.sessions:
            if len(session.meetings) != 1:
                raise CheckError("A seminar course must have exactly one meeting (course was: %s)!" % self.code)
        first = self.sessions[0].meetings[0][1]
        if len(first) != 1:
            warnings.append("A seminar course must have exactly one meeting section (course was: %s)!" % self.code)
        return self.code + "_" + self.sessions[0].letter + "_" + first[0].codes


def offer_instructor(instructors, word):
    """An instructor word holds one name or several joined by "/"; the
    program keeps each name (unless empty, TBA or STAFF)."""
    for name in word.split("/"):
        name = name.strip()
        if name and "TBA" not in name and name.upper() != "STAFF":
            instructors.add(name)


def read_session(tokens, pos, letter, exception, session_code):
    meetings = []
    while pos < len(tokens) and tokens[pos][0] == "section":
        code = tokens[pos][1]
        pos += 1
        first_week = week_flag(code, exception)
        instructors, texts = set(), set()
        while pos < len(tokens) and tokens[pos][0] not in ("code", "section"):
            kind, value = tokens[pos]
            pos += 1
            if kind == "instructor":
                offer_instructor(instructors, value)
            elif kind == "timeslots":
                texts.add(value)
            else:
                raise CheckError("Unexpected token type in meeting_section token list")
        texts = sorted(texts)
        try:
            timeslots = [ts[:5] for text in texts for ts in read_timeslots(text, first_week)]
        except ValueError as error:
            raise CheckError(str(error))
        if not timeslots:
            raise CheckError("A meeting section must contain at least one timeslot! (%s %s)" % (session_code, code))
        section = LSection(code, instructors, " ".join(texts), timeslots)
        meeting = next((m for m in meetings if m[0] == code[0]), None)
        if meeting is None:
            meetings.append([code[0], [section]])
            continue
        for existing in meeting[1]:
            if existing.timeslots == section.timeslots:
                existing.codes += "/" + code
                existing.instructors |= instructors
                break
        else:
            meeting[1].append(section)
    if not meetings:
        raise CheckError("Invalid session: " + session_code)
    return LSession(letter, meetings), pos


def session_shape(activity, session):
    return (activity.code, activity.title, session.letter,
            [(m[0], [(s.codes, s.timeslots) for s in m[1]]) for m in session.meetings])


def load_inventory(text, exceptions, warnings):
    tokens = tokenise(text)
    departments = {}
    pos = 0
    while pos + 1 < len(tokens) and tokens[pos][0] == "code":
        session_code, title = tokens[pos][1], tokens[pos + 1][1]
        pos += 2
        code, letter = session_code[:8], session_code[8]
        session, pos = read_session(tokens, pos, letter, session_code in exceptions, session_code)
        activities = departments.setdefault(code[:3], [])
        found = next((a for a in activities if a.code == code), None)
        if found is None:
            activity = LActivity(code, title, letter, "normal")
            activity.sessions.append(session)
            activities.append(activity)
        elif found.sessions[0].letter == letter:
            activity = LActivity(code, title, letter, "seminar")
            activity.sessions.append(session)
            if session_shape(activity, session) == session_shape(found, found.sessions[0]):
                warnings.append("Ignoring duplicate entry for session " + session_code)
            else:
                activities.append(activity)
                found.kind = "seminar"
        elif found.title == title:
            found.sessions.append(session)
        else:
            activity = LActivity(code, title, letter, "split")
            activity.sessions.append(session)
            activities.append(activity)
            if found.kind == "normal":
                found.kind = "split"
    if not departments:
        raise CheckError("Inventory has no activities - something went wrong")
    return departments


def save_inventory(departments):
    entries = []
    for prefix in sorted(departments):
        for activity in departments[prefix]:
            for session in activity.sessions:
                sections = []
                for _, meeting_sections in session.meetings:
                    for section in meeting_sections:
                        for code in filter(None, section.codes.split("/")):
                            instructor = "/".join(sorted(section.instructors)) or None
                            sections.append(Section(code, instructor, []))
                            sections[-1].texts = (lambda text=section.text: [text])
                entries.append(Entry(activity.code + session.letter, activity.title, sections))
    return print_entries(entries)


def snapshot(departments):
    return [(prefix, [(a.code, a.title, a.full, a.kind,
                       [(s.letter, s.alternate,
                         [(m[0], [(x.codes, sorted(x.instructors), x.text, x.timeslots) for x in m[1]])
                          for m in s.meetings]) for s in a.sessions])
                      for a in departments[prefix]])
            for prefix in sorted(departments)]


# --------------------------------------------------------------------------
# Timetables: one section of every meeting of every chosen session, no two
# meetings of the same term, day and week sharing a half-hour cell.

TERMS = {"F": (0,), "S": (1,), "Y": (0, 1)}


def section_mask(section, letter):
    mask = 0
    for day, start, end, alternate, first_week in section.timeslots:
        cells = 0
        for index in range(cell_index(start), cell_index(end)):
            cells |= 1 << index
        weeks = ((0 if first_week else 1),) if alternate else (0, 1)
        for term in TERMS[letter]:
            for week in weeks:
                mask |= cells << (((term * 2 + week) * 5 + day) * CELL_COUNT)
    return mask


def count_timetables(meetings, limit=None):
    """meetings: lists of section masks. Counts the clash-free choices,
    stopping once limit is reached."""
    meetings = sorted(meetings, key=len)
    last = meetings[-1]
    count = 0

    def walk(index, used):
        nonlocal count
        if limit is not None and count >= limit:
            return
        if index == len(meetings) - 1:
            count += sum(1 for mask in last if not mask & used)
            return
        for mask in meetings[index]:
            if not mask & used:
                walk(index + 1, used | mask)

    walk(0, 0)
    return count


def session_meetings(session):
    return [[section_mask(s, session.letter) for s in sections] for _, sections in session.meetings]


# --------------------------------------------------------------------------
# Checks of one inventory file and of the whole directory.


def check_inventory(name, text, exceptions):
    warnings = []
    departments = load_inventory(text, exceptions, warnings)
    keys = set()
    for activities in departments.values():
        for activity in activities:
            key = activity.key(warnings)
            if key in keys:
                raise CheckError("%s: two activities with the key %s" % (name, key))
            keys.add(key)
    if warnings:
        raise CheckError("%s: warnings on reading:\n  %s" % (name, "\n  ".join(warnings)))

    saved = save_inventory(departments)
    reloaded = load_inventory(saved, exceptions, warnings)
    if snapshot(reloaded) != snapshot(departments):
        raise CheckError(name + ": saving and reading again changes the data")
    if save_inventory(reloaded) != saved:
        raise CheckError(name + ": the second save differs from the first")

    for activities in departments.values():
        for activity in activities:
            for session in activity.sessions:
                if count_timetables(session_meetings(session), limit=1) == 0:
                    raise CheckError("%s: %s%s cannot be timetabled on its own"
                                     % (name, activity.code, session.letter))
    return departments, saved


def inventory_stats(text, departments, exceptions):
    stats = {"departments": len(departments)}
    activities = [a for acts in departments.values() for a in acts]
    sessions = [(a, s) for a in activities for s in a.sessions]
    meetings = [(a, s, m) for a, s in sessions for m in s.meetings]
    sections = [x for _, _, m in meetings for x in m[1]]
    stats["courses"] = len(activities)
    stats["sessions"] = len(sessions)
    for letter in "FSY":
        stats["sessions " + letter] = sum(1 for _, s in sessions if s.letter == letter)
    stats["half courses in both terms"] = sum(
        1 for a in activities if {s.letter for s in a.sessions} == {"F", "S"})
    stats["split courses"] = sum(1 for a in activities if a.kind == "split")
    stats["seminar courses"] = sum(1 for a in activities if a.kind == "seminar")
    stats["sections"] = len(sections)
    stats["section entries"] = sum(len(x.codes.split("/")) for x in sections)
    stats["merged sections"] = sum(1 for x in sections if "/" in x.codes)
    stats["lectures with several sections"] = sum(
        1 for _, _, m in meetings if m[0] == "L" and len(m[1]) >= 2)
    stats["tutorial meetings with 24+ sections"] = sum(
        1 for _, _, m in meetings if m[0] == "T" and len(m[1]) >= 24)
    stats["meetings with more than 64 sections"] = sum(1 for _, _, m in meetings if len(m[1]) > 64)
    stats["most sections in a meeting"] = max(len(m[1]) for _, _, m in meetings)
    stats["practical sections"] = sum(len(m[1]) for _, _, m in meetings if m[0] == "P")
    stats["evening sections"] = sum(1 for x in sections if any(ts[1][0] >= 17 for ts in x.timeslots))
    stats["alternate-week sections"] = sum(1 for x in sections if any(ts[3] for ts in x.timeslots))
    stats["sessions in altwkexcept.txt"] = sum(
        1 for a, s in sessions if s.alternate and a.code + s.letter in exceptions)
    stats["several instructors"] = sum(1 for x in sections if len(x.instructors) >= 2)
    stats["TBA sections"] = sum(1 for x in sections if not x.instructors)
    stats["codes without campus digit"] = sum(
        1 for w in text.split() if len(w) == 8 and SESSION_CODE.fullmatch(w))
    return stats


REQUIREMENTS = {
    "courses_artsci.txt": {
        "courses": 2000, "departments": 50, "sessions F": 1, "sessions S": 1, "sessions Y": 1,
        "half courses in both terms": 1, "lectures with several sections": 1,
        "tutorial meetings with 24+ sections": 5, "meetings with more than 64 sections": 1,
        "practical sections": 1, "evening sections": 1, "alternate-week sections": 1,
        "sessions in altwkexcept.txt": 1, "merged sections": 1, "split courses": 2,
        "seminar courses": 2, "codes without campus digit": 1, "several instructors": 1,
        "TBA sections": 1,
    },
    "courses_eng.txt": {"courses": 300, "alternate-week sections": 1, "half courses in both terms": 1},
    "courses_artsci_summer.txt": {"courses": 300, "evening sections": 1},
}


def first_year_counts(departments, rng, sets, letter=None):
    """Timetable counts for random choices of five first-year courses (each
    half course offered in both terms taken in its first term, or in the
    term of the given session letter)."""
    first_year = [a for acts in departments.values() for a in acts
                  if a.code[3] == "1" and a.kind == "normal"
                  and (letter is None or any(s.letter == letter for s in a.sessions))]
    results = []
    for _ in range(sets):
        chosen = rng.sample(first_year, 5)
        sessions = [next(s for s in a.sessions if letter is None or s.letter == letter) for a in chosen]
        meetings = [m for s in sessions for m in session_meetings(s)]
        results.append((count_timetables(meetings, limit=10 ** 9), [a.code for a in chosen]))
    return results


# --------------------------------------------------------------------------

INVENTORIES = ["courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt"]
SESSIONS_TXT = ("Fall/Winter_2025-26 DEFAULT courses_artsci.txt courses_eng.txt\n"
                "Summer_2026 courses_artsci_summer.txt\n")


def by_department(entries):
    return sorted(entries, key=lambda entry: entry.code[:3])   # stable: keeps course order


def generate():
    rng = Rng(SEED)
    names = NamePool(rng)
    catalogue = make_artsci_catalogue(rng, names)
    artsci = by_department(artsci_entries(rng, names, catalogue, False) + make_seminars(rng, names))
    summer = by_department(artsci_entries(rng, names, pick_summer_catalogue(rng, catalogue), True))
    engineering = by_department(engineering_entries(rng, names))

    # Some sessions with alternate-week sections have their weeks swapped.
    exceptions = []
    for entry in artsci + summer:
        if any(slot.alternate for s in entry.sections for slot in s.slots) and rng.chance(0.3):
            exceptions.append(entry.code)
    exceptions = sorted(set(exceptions))

    return {
        "courses_artsci.txt": print_entries(artsci),
        "courses_eng.txt": print_entries(engineering),
        "courses_artsci_summer.txt": print_entries(summer),
        "altwkexcept.txt": "".join(code + "\n" for code in exceptions),
        "sessions.txt": SESSIONS_TXT,
    }


def with_campus_digits(text):
    """The text as the program prints it back: codes written without campus
    digit gain it, and the lines under them one more space of indentation."""
    lines = []
    shift = 0
    for line in text.split("\n"):
        if line.startswith(" "):
            line = " " * shift + line
        elif line:
            code, rest = line.split(" ", 1)
            shift = 0
            if len(code) == 8:
                code, shift = normalise_code(code), 1
            line = code + " " + rest
        lines.append(line)
    return "\n".join(lines)


def check(files, report=True):
    exceptions = set(files["altwkexcept.txt"].split("\n")) - {""}
    for line in files["sessions.txt"].split("\n")[:-1]:
        if not re.fullmatch(r"(\S+)\s+(DEFAULT\s+)?(\S+(?:\s+\S+)*)\s*", line):
            raise CheckError("sessions.txt: invalid line " + line)
        for name in line.split()[1:]:
            if name != "DEFAULT" and name not in INVENTORIES:
                raise CheckError("sessions.txt: unknown inventory " + name)
    if files["sessions.txt"].count(" DEFAULT ") != 1:
        raise CheckError("sessions.txt: exactly one default study session expected")

    loaded = {}
    for name in INVENTORIES:
        text = files[name]
        departments, saved = check_inventory(name, text, exceptions)
        loaded[name] = departments
        stats = inventory_stats(text, departments, exceptions)
        for key, minimum in REQUIREMENTS[name].items():
            if stats[key] < minimum:
                raise CheckError("%s: %s is %d, at least %d wanted" % (name, key, stats[key], minimum))
        if saved != with_campus_digits(text):
            raise CheckError(name + ": saving after reading does not reproduce the file")
        if report:
            print("%s: %d bytes, %d lines, saved again byte for byte%s" % (
                name, len(text.encode()), text.count("\n"),
                "" if saved == text else " once the campus digit is added to codes without it"))
            for key, value in stats.items():
                print("  %-40s %d" % (key, value))
    listed = {a.code + s.letter for d in loaded.values() for acts in d.values()
              for a in acts for s in a.sessions if s.alternate}
    if not exceptions <= listed:
        raise CheckError("altwkexcept.txt names sessions without alternate-week sections: "
                         + " ".join(sorted(exceptions - listed)))
    if report:
        print("altwkexcept.txt: %d sessions" % len(exceptions))
        for name, letter, sets in (("courses_artsci.txt", None, 20), ("courses_eng.txt", "F", 12)):
            print("%s, timetables of five random first-year courses:" % name)
            for count, codes in sorted(first_year_counts(loaded[name], Rng(SEED + 1), sets, letter)):
                print("  %-45s %d" % (" ".join(codes), count))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
    parser.add_argument("--check", action="store_true", help="only check the files in the output directory")
    args = parser.parse_args()
    out = os.path.normpath(args.out)

    if args.check:
        files = {}
        for name in INVENTORIES + ["altwkexcept.txt", "sessions.txt"]:
            with open(os.path.join(out, name), encoding="ascii", newline="") as f:
                files[name] = f.read()
    else:
        files = generate()
    try:
        check(files)
    except CheckError as error:
        print("check failed: %s" % error, file=sys.stderr)
        return 1
    if not args.check:
        os.makedirs(out, exist_ok=True)
        for name, text in files.items():
            with open(os.path.join(out, name), "w", encoding="ascii", newline="") as f:
                f.write(text)
        print("wrote %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
